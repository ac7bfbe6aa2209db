// Test-only view into a sorter: runs its phases one at a time and reads Heap and Order.
#pragma once

#include <vector>

#include "engine/Myheapsort.h"

struct HeapSortTestAccess {
  template <class Sorter>
  static void BuildHeap(Sorter& sorter) {
    sorter.BuildHeap();
  }
  template <class Sorter>
  static void DrainHeap(Sorter& sorter) {
    sorter.DrainHeap();
  }
  template <class Sorter>
  static void ApplyOrder(Sorter& sorter) {
    sorter.ApplyOrder();
  }
  template <class Sorter>
  static std::vector<int> Heap(const Sorter& sorter) {
    return {sorter.Heap.get(), sorter.Heap.get() + sorter.Count};
  }
  template <class Sorter>
  static std::vector<int> Order(const Sorter& sorter) {
    return {sorter.Order.get(), sorter.Order.get() + sorter.Count};
  }
};
