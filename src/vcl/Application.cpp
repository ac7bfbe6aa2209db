#include "Application.h"

#include <QCoreApplication>

namespace {

TApplication& TheApplication() {
  static TApplication application;
  return application;
}

}  // namespace

TApplication* Application = &TheApplication();

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
