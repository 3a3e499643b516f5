// A data file of small text records, a document over it with a fixed clock, and reading records
// back: the fixture of the keyword entry and bulk keyword tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/settings.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app::test {

// The clock always reports the same stamp and tick. The stamp's date, 2026/12/12, is the one the
// tests expect in the date keyword 20261212.
class FixedClock final : public DocumentClock {
 public:
  std::string NowText() override { return now; }
  uint64_t TickMs() override { return 1000; }
  std::string now = "2026/12/12 09:30:00";
};

// One record of the fixture file.
struct RecordSpec {
  std::string title;
  std::vector<std::string> keywords;
  std::string body;
};

class KeywordFileTest : public ::testing::Test {
 protected:
  // The profile gets a user name and sets kOptDontShowUserInput before any document opens over it.
  KeywordFileTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
  }

  void MakeFile(const std::vector<RecordSpec>& records) {
    ASSERT_TRUE(storage::CKibFile::CreateDataFile(path_, prompt_));
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    for (const RecordSpec& spec : records) {
      // Each save is made with the file at position 0. Stored reads the results back as records 1,
      // 2 and so on, in the given order.
      f.GoTo(0);
      storage::DataRecord r;
      r.title = spec.title;
      for (const std::string& k : spec.keywords) r.AddKeyword(k);
      r.registrant = "maker";
      r.created = r.updated = "2000/01/02 03:04:05";
      // The signature is built over the same body and record that are saved.
      r.signature = search::BuildRecordSignature(spec.body, r);
      ASSERT_TRUE(f.SaveCurrentTextBody(false, spec.body, r));
    }
  }

  void OpenDoc() {
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_, platform::FileSystem::Default(), clock_});
    ASSERT_TRUE(doc_->OpenPath(path_));
  }

  // Record n as stored, with its body.
  storage::DataRecord Stored(uint16_t n, std::string* body = nullptr) {
    // A separate read-only handle is used, so the test sees what reached the file rather than what
    // the document holds.
    storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
    storage::DataRecord r;
    EXPECT_TRUE(f.Open());
    EXPECT_TRUE(f.ReadRecord(n, &r, nullptr));
    if (body != nullptr) {
      f.GoTo(n);
      EXPECT_TRUE(f.ReadCurrentBodyText(body));
    }
    return r;
  }

  static std::vector<std::string> Keywords(const storage::DataRecord& r) {
    // Only the first keywordCount slots are returned, and a negative count gives an empty list.
    return std::vector<std::string>(r.keywords.begin(), r.keywords.begin() + std::max<int>(0, r.keywordCount));
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  FixedClock clock_;
  std::string path_;
  std::unique_ptr<CUmeDoc> doc_;
};

}  // namespace kibako::app::test
