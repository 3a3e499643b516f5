// A small data file for the data search tests: records made from a table of titles, keywords,
// bodies, users and dates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::search::testing {

// One record of a fixture; texts are UTF-8 and stored as CP932.
struct RecordSpec {
  std::string title;
  std::vector<std::string> keywords;
  std::string body;
  std::string registrant = "user";
  std::string created = "2024/01/01 00:00:00";
  std::string updated = "2024/01/01 00:00:00";
};

inline std::string Sj(std::string_view utf8) { return platform::Cp932Literal(utf8); }

class DataFileFixture : public ::testing::Test {
 protected:
  // Creates the data file with the records (numbered 1.. in order) and opens it.
  void MakeFile(const std::vector<RecordSpec>& specs) {
    path_ = dir_.File("data.KPM");
    ASSERT_TRUE(storage::CKibFile::CreateDataFile(path_, prompt_));
    file_ = std::make_unique<storage::CKibFile>(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(file_->Open());
    for (const RecordSpec& s : specs) Add(s);
  }

  void Add(const RecordSpec& s) {
    file_->GoTo(0);
    storage::DataRecord r;
    r.title = Sj(s.title);
    for (const std::string& k : s.keywords) r.AddKeyword(Sj(k));
    r.registrant = Sj(s.registrant);
    r.created = s.created;
    r.updated = s.updated;
    const std::string body = Sj(s.body);
    r.signature = BuildRecordSignature(body, r);
    ASSERT_TRUE(file_->SaveCurrentTextBody(false, body, r));
  }

  std::vector<uint16_t> Found() const {
    const storage::FoundSet& f = file_->foundSet();
    return std::vector<uint16_t>(f.data(), f.data() + f.count());
  }

  void SetFound(const std::vector<uint16_t>& numbers) {
    file_->SetFoundCount(0);
    for (uint16_t n : numbers) file_->AddFound(n);
  }

  kibako::testing::TempDir dir_;
  kibako::testing::ScriptedPrompt prompt_;
  std::string path_;
  std::unique_ptr<storage::CKibFile> file_;
};

}  // namespace kibako::search::testing
