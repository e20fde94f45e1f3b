/*
 * Checks that SelectDevicesOptions asks for a lasting grant, and hands back a restore token if
 * there is one, from portal version 2 on, while version 1 gets the device types alone.
 */
#include "platform/wayland/portal_keyboard.h"

#include <gtest/gtest.h>

namespace parleon::wayland {
namespace {

TEST(PortalKeyboardTest, TheGrantIsKeptFromTheVersionThatCanKeepIt) {
  const QString token = QStringLiteral("a-token");
  const struct {
    uint version;
    QString restore_token;
    QVariantMap options;
  } cases[] = {
      {1, QString(), {{"types", 1U}}},
      {1, token, {{"types", 1U}}},
      {2, QString(), {{"types", 1U}, {"persist_mode", 2U}}},
      {2, token, {{"types", 1U}, {"persist_mode", 2U}, {"restore_token", token}}},
      {3, token, {{"types", 1U}, {"persist_mode", 2U}, {"restore_token", token}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const QVariantMap options = SelectDevicesOptions(c.version, c.restore_token);
    EXPECT_EQ(options, c.options);
    // QVariant's comparison converts between number types, so a signed 1 would pass the check
    // above; the D-Bus signature depends on the exact type.
    EXPECT_EQ(options.value("types").metaType(), QMetaType::fromType<uint>());
  }
}

}  // namespace
}  // namespace parleon::wayland
