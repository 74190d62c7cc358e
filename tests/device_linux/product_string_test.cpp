// Product strings as the real backend reads them: the USB product attribute
// (UTF-8 in sysfs), then our UTF-16 of at most 254 units. Non-ASCII text,
// characters beyond U+FFFF, look-alikes of the name and malformed UTF-8.

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "device/identification.h"
#include "simulated_controller.h"

namespace brindex {
namespace {

struct Case {
  const char* what;
  std::string attribute;                  // as sysfs holds it
  std::u16string listed;
  bool controller;
  bool photo_sensor;  // the revision rule alone; it matters for controllers only
};

std::vector<Case> Cases() {
  return {
      {"Cyrillic after the name", "Tamvero 3.1 Лестница", u"Tamvero 3.1 Лестница", true, true},
      {"fullwidth look-alike", "Ｔａｍｖｅｒｏ　３.1", u"Ｔａｍｖｅｒｏ　３.1", false, false},
      {"Cyrillic capital Te for T", "Тamvero 3.1", u"Тamvero 3.1", false, true},
      {"a character beyond U+FFFF", "\U0001F4A1 Tamvero 3", u"\U0001F4A1 Tamvero 3", true, false},
      {"cut to 254 units takes the photo marker's digit",
       std::string(244, 'x') + "Tamvero 3.1", std::u16string(244, u'x') + u"Tamvero 3.", true, true},
      {"cut to 254 units takes the photo marker", std::string(245, 'x') + "Tamvero 3.1",
       std::u16string(245, u'x') + u"Tamvero 3", true, false},
      {"cut to 254 units takes the name's digit", std::string(246, 'x') + "Tamvero 3.1",
       std::u16string(246, u'x') + u"Tamvero ", false, false},
      {"a pair that does not fit is left out whole", std::string(253, 'a') + "\U0001F4A1",
       std::u16string(253, u'a'), false, false},
      // A device may send any bytes as its product string: each malformed
      // piece stands as U+FFFD, and the rest still reads, and recognises.
      {"an encoded surrogate", "\xED\xA0\x80Tamvero 3", u"\uFFFD\uFFFD\uFFFDTamvero 3", true, false},
      {"a byte that starts no character", "\xFFTamvero 3.1", u"\uFFFDTamvero 3.1", true, true},
      {"a character cut short by the end", "Tamvero 3 \xD0", u"Tamvero 3 ", true, false},
  };
}

// The program takes the user's locale (the toolkit sets it at start); the
// product strings must not depend on it.
class ProductStringTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    saved_locale_ = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, GetParam()) == nullptr) GTEST_SKIP() << "no locale " << GetParam();
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_locale_.c_str()); }

  std::string saved_locale_;
};

TEST_P(ProductStringTest, TheRealBackendConvertsAndCutsAndOnlyTheRulesRecognise) {
  testing::SimulatedHidBus bus;
  const std::vector<Case> cases = Cases();
  std::map<std::string, const Case*> by_path;
  for (const Case& c : cases) {
    testing::SimulatedHidDevice& device = bus.PlugController("Tamvero 3.1");
    bus.SetProductAttribute(device, c.attribute);
    by_path[device.devnode()] = &c;
  }

  const std::vector<HidDeviceEntry> listed = MakePlatformHidBackend()->ListDevices().devices;
  ASSERT_EQ(listed.size(), cases.size());
  for (const HidDeviceEntry& entry : listed) {
    const Case& c = *by_path.at(entry.path);
    SCOPED_TRACE(c.what);
    EXPECT_LE(entry.product.size(), 254u);
    EXPECT_EQ(entry.product, c.listed);
    EXPECT_EQ(IsKnownDevice(ToEightBit(entry.product)), c.controller);
    EXPECT_EQ(HasPhotoSensor(ToEightBit(entry.product)), c.photo_sensor);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, ProductStringTest, ::testing::Values("C", "C.UTF-8"),
                         [](const auto& info) { return std::string(info.param[1] == '\0' ? "C" : "C_UTF_8"); });

}  // namespace
}  // namespace brindex
