// Swapping platform services for a scope: what was installed comes back
// exactly, empty entries and hooks included.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"

namespace {

// Installs platform services in nested scopes and checks that each guard restores the previous set
// when it ends, the device error hook included. The counter shows which hook is active: it is
// zeroed, an error is reported, and the count tells whether count_hook ran.
int hook_calls = 0;
void count_hook() { ++hook_calls; }

}  // namespace

TEST(ServicesGuard, PutsBackExactlyWhatWasInstalledBefore) {
  const platform::Services outside = platform::installed();
  platform::FakeKeyboard outer_keys;
  platform::FakeClock clock;
  {
    platform::Services first;
    first.keyboard = &outer_keys;
    const platform::ServicesGuard outer(first);
    platform::set_device_error_handler(count_hook);
    {
      platform::FakeKeyboard inner_keys;
      platform::Services second;
      second.keyboard = &inner_keys;
      second.clock = &clock;   // empty before: must be empty again after
      const platform::ServicesGuard inner(second);
      // Clearing the hook here makes the later count meaningful: it reaches 1 only if the inner
      // guard put count_hook back.
      platform::set_device_error_handler(nullptr);
      EXPECT_EQ(platform::installed().keyboard, &inner_keys);
      EXPECT_EQ(platform::installed().clock, &clock);
    }
    EXPECT_EQ(platform::installed().keyboard, &outer_keys);
    EXPECT_EQ(platform::installed().clock, outside.clock);
    hook_calls = 0;
    platform::report_device_error();
    EXPECT_EQ(hook_calls, 1) << "the hook set in the outer scope is back";
  }
  EXPECT_EQ(platform::installed().keyboard, outside.keyboard);
  // Both guards are gone, so a report must no longer reach count_hook.
  hook_calls = 0;
  platform::report_device_error();
  EXPECT_EQ(hook_calls, 0);
}

// The fakes die with their scope, so a pointer left installed would dangle for the next test.
TEST(ServicesGuard, AFakePlatformLeavesNoPointerToItsFakes) {
  const platform::Services before = platform::installed();
  {
    platform::FakePlatform fake;
    EXPECT_EQ(platform::installed().display, &fake.display);
  }
  EXPECT_EQ(platform::installed().display, before.display);
  EXPECT_EQ(platform::installed().terminal, before.terminal);
}
