// Shortcut records for the tests of PiUiKVL on both platforms: the text fields with their
// setters and getters, a record whose every field differs from its default, and the checks of
// a record's values.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tmquivw/tmquivw.h"

namespace testsupport {

inline void expectText(const PiString& value, const std::string& text, int32_t first, int32_t second) {
  EXPECT_EQ(value.text(), text);
  EXPECT_EQ(value.firstAttribute(), first) << "\"" << text << "\"";
  EXPECT_EQ(value.secondAttribute(), second) << "\"" << text << "\"";
}

// The text fields besides the file path, each with its setter and getter.
struct TextField {
  const char* key;
  void (PiUiKVL::*set)(const PiString&) noexcept;
  PiString (PiUiKVL::*get)() const noexcept;
};
inline const TextField kTextFields[] = {
    {"QRDALENV", &PiUiKVL::setEnvironment, &PiUiKVL::getEnvironment},
    {"SystemName", &PiUiKVL::setSystemName, &PiUiKVL::getSystemName},
    {"OtherViewCmd", &PiUiKVL::setOtherViewCmd, &PiUiKVL::getOtherViewCmd},
    {"OtherViewMenu", &PiUiKVL::setOtherViewMenu, &PiUiKVL::getOtherViewMenu},
    {"T7KProfile", &PiUiKVL::setEmulatorProfile, &PiUiKVL::getEmulatorProfile},
};

// A record whose every field differs from its default, with a firstAttribute of its own on each
// text.
inline PiUiKVL filledRecord(const std::string& path) {
  PiUiKVL record(PiString(path.c_str(), 11, 12));
  int32_t attribute = 20;
  for (const TextField& field : kTextFields)
    (record.*field.set)(PiString((std::string("v-") + field.key).c_str(), ++attribute, 99));
  record.setDefaultView(42);
  return record;
}

inline void expectSameValues(const PiUiKVL& actual, const PiUiKVL& expected) {
  expectText(actual.getFileName(), expected.getFileName().text(), expected.getFileName().firstAttribute(), 1);
  for (const TextField& field : kTextFields) {
    const PiString want = (expected.*field.get)();
    expectText((actual.*field.get)(), want.text(), want.firstAttribute(), 1);
  }
  EXPECT_EQ(actual.getDefaultView(), expected.getDefaultView());
}

}  // namespace testsupport
