// A fresh headless form for each test, created in the build folder (which holds sound/).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/form.h"
#include "platform/headless.h"

class FormFixture : public ::testing::Test {
 protected:
  // English unless a test asks otherwise; texts are compared in the language a test chose.
  void SetUp() override { Create("0"); }

  void Create(const std::string& text1) {
    form.reset();
    platform = std::make_unique<THeadlessPlatform>();
    form = std::make_unique<TForm1>(platform->Platform(), BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = text1;
    form->FormCreate();
  }

  // A key by code (arrows, F1, F2) or by character.
  void Key(int code) { form->FormKeyDown(code, 0); }
  void Char(char32_t c) { form->FormKeyDown(0, c); }
  // One timer event after 100 ms of sound, as the trace tool delivers it.
  bool Tick() {
    platform->Media.Advance(1'000'000);
    return form->DeliverTimerEvent();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // Brake, engine on, brake released: riding from the start screen.
  void StartEngine() {
    Char('a');
    Char('i');
    Char('z');
  }

  std::unique_ptr<THeadlessPlatform> platform;
  std::unique_ptr<TForm1> form;
};
