/*
 * Raises SIGTERM, SIGHUP and SIGINT in the test process itself and checks that each comes out as
 * one Received signal, and only once the Qt event loop runs.
 */
#include "platform/qt/termination_signals.h"

#include <gtest/gtest.h>

#include <QTest>
#include <csignal>

namespace parleon {
namespace {

TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoopInsteadOfEndingTheProgram) {
  for (int number : {SIGTERM, SIGHUP, SIGINT}) {
    TerminationSignals signals_watch;
    int received = 0;
    QObject::connect(&signals_watch, &TerminationSignals::Received, [&] { ++received; });
    ASSERT_EQ(std::raise(number), 0);
    EXPECT_EQ(received, 0) << "nothing runs inside the signal handler";
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }, 5000)) << number;
  }
}

}  // namespace
}  // namespace parleon
