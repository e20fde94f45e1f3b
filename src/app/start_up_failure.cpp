#include "app/start_up_failure.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace parleon {
namespace {

// The handler is a plain function, so what it needs lives here while a StartUpFailure does.
std::string g_line;
QtMessageHandler g_previous = nullptr;

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    g_previous(type, context, message);
    return;
  }
  std::fputs(g_line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);  // in the middle of the toolkit's start: nothing to tidy up
}

}  // namespace

StartUpFailure::StartUpFailure(std::optional<std::string> line) {
  if (!line) return;
  g_line = std::move(*line);
  previous_ = g_previous = qInstallMessageHandler(Handle);
}

StartUpFailure::~StartUpFailure() {
  if (previous_ != nullptr) qInstallMessageHandler(previous_);
}

}  // namespace parleon
