#pragma once
// Auto-pilot windows under test: a fresh settings folder, recorded message
// boxes, the row marks, and reading the settings file back as written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QLineEdit>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/auto_pilot_list_form.h"
#include "catalogue/main_window_start.h"
#include "catalogue/pilot_property_form.h"
#include "engine/session_lock.h"
#include "engine/session_ui_recorder.h"
#include "platform/colors_qt.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qtext_qt.h"
#include "platform/text.h"
#include "resources/state_marks.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_env.h"

namespace pilot_test {

using Lines = std::vector<std::string>;

class PilotFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::EnsureApp();
    resources::Marks().Make(platform::WindowColor());
  }
  void TearDown() override {
    list_.reset();
    delete AutoPilotListForm;
    engine::UnlockSessionControls();
  }

  platform::ProfileFile Ini() { return platform::OpenSettings(); }

  // The list window, with the session windows recorded.
  TAutoPilotListForm& List() {
    if (!list_) {
      list_ = std::make_unique<TAutoPilotListForm>();
      list_->SetSessionWindows(&ui_);
    }
    return *list_;
  }

  // Entries in list order: name, Menu value ("" for none).
  void Pilots(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto ini = Ini();
    ini.WriteInteger("AutoPilotList", "Count", static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ini.WriteString("AutoPilotList", std::to_string(i), entries[i].first);
      const std::string s = "AutoPilot_" + entries[i].first;
      ini.WriteString(s, "RoundList", "R1");
      ini.WriteString(s, "Host", "host1");
      ini.WriteString(s, "NIFId", "taro");
      ini.WriteString(s, "PAD", "yes");
      ini.WriteString(s, "AutoLOGOFF", "yes");
      if (!entries[i].second.empty()) ini.WriteString(s, "Menu", entries[i].second);
    }
  }

  // What the dialog offers: two round lists, two of three hosts, two users.
  void Choices() {
    auto ini = Ini();
    ini.WriteString("AccessPatern", "Count", "2");
    ini.WriteString("AccessPatern", "0", "R1");
    ini.WriteString("AccessPatern", "1", "R2");
    ini.WriteString("IDList", "Count", "2");
    ini.WriteString("IDList", "Name0", "taro");
    ini.WriteString("IDList", "Name1", "花子"_sj);
    std::ofstream f(dir_ + "/HideTerm.INI", std::ios::binary);
    f << "[HostList]\r\nhost1=\r\nother=\r\nhost2=\r\n"
         "[host1]\r\nScriptFile=MARVOLI.SCR\r\n[other]\r\nScriptFile=Other.scr\r\n[host2]\r\nScriptFile=Marvoli.scr\r\n";
  }

  // The file as written: the raw lines of one section (blank lines left out),
  // and the names of every section in file order.
  Lines Section(const std::string& name) {
    Lines out;
    bool in = false;
    for (const std::string& l : platform::ReadLines(Ini().Path()).value_or(Lines{})) {
      if (!l.empty() && l[0] == '[') {
        in = platform::EqualsIgnoreCase(l, "[" + name + "]");
        continue;
      }
      if (in && !l.empty()) out.push_back(l);
    }
    return out;
  }
  Lines Sections() { return Ini().ReadSections(); }
  std::string FileText() {
    std::ifstream f(Ini().Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // The member's tries in the dialog, one after the other, each followed by OK;
  // cancelled when none was accepted.
  using Try = std::function<void(TPilotPropertyForm&)>;
  void Script(std::vector<Try> tries) {
    List().RunDialog = [this, tries](TPilotPropertyForm& d) {
      seen_.push_back({d.windowTitle(), platform::FromQString(d.NameEdit->text())});
      for (const Try& t : tries) {
        t(d);
        d.OKButtonClick();
        if (d.result() == QDialog::Accepted) return true;
      }
      return false;
    };
  }
  static Try Fill(const std::string& name, int roundList = 0, int host = 0, int user = 0) {
    return [=](TPilotPropertyForm& d) {
      d.NameEdit->setText(platform::ToQString(name));
      d.RoundListCombo->setCurrentIndex(roundList);
      d.HostCombo->setCurrentIndex(host);
      d.IDCombo->setCurrentIndex(user);
    };
  }
  static Try Name(const std::string& name) {
    return [=](TPilotPropertyForm& d) { d.NameEdit->setText(platform::ToQString(name)); };
  }

  testing_support::TempEnv env_{"2026-12-21T09:30:00", {.windows = ""}};
  const std::string dir_ = env_.Root();
  platform::ScopedMessageRecorder rec_;
  engine::SessionWindowsRecorder ui_;
  std::unique_ptr<TAutoPilotListForm> list_;
  // Each dialog shown: its caption and its name field (CP932).
  std::vector<std::pair<QString, std::string>> seen_;
};

}  // namespace pilot_test
