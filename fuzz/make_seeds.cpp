// Writes the small seed inputs of the fuzz targets (fuzz/seeds/<target>/) with the engine
// itself: record header streams, index entries and whole data files in the targets' layout.
// Usage: fuzz_make_seeds <seeds folder>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/user_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/data_record.h"
#include "storage/index_entry_layout.h"
#include "storage/kib_file.h"
#include "storage/main_file_format.h"
#include "storage/record_stream.h"

namespace {

using namespace kibako;
using storage::CKibFile;
using storage::DataRecord;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz_make_seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// The data file target's input: index length, option bits, index file, main file.
std::string DataFileInput(const std::string& index, const std::string& main, uint8_t options) {
  uint8_t prefix[5];
  storage::StoreU32(prefix, static_cast<uint32_t>(index.size()));
  prefix[4] = options;
  return std::string(reinterpret_cast<const char*>(prefix), sizeof prefix) + index + main;
}

std::string Lines(const std::string& text, int count) {
  std::string body;
  for (int i = 0; i < count; ++i) body += text + std::to_string(i) + "\r\n";
  return body;
}

DataRecord MakeRecord(const std::string& title, std::vector<std::string> keywords) {
  DataRecord record;
  record.title = platform::Cp932Literal(title);
  for (const std::string& k : keywords) record.AddKeyword(platform::Cp932Literal(k));
  record.registrant = "seed";
  record.created = "2024/04/01 09:00:00";
  record.updated = "2024/04/02 10:30:00";
  return record;
}

bool Save(CKibFile& file, DataRecord record, const std::string& body) {
  record.signature = search::BuildRecordSignature(body, record);
  file.GoTo(0);
  return file.SaveCurrentTextBody(false, body, record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds <seeds folder>\n");
    return 2;
  }
  const std::filesystem::path seeds = argv[1];
  for (const char* target : {"header_stream", "index_entry", "data_file"}) {
    std::filesystem::create_directories(seeds / target);
  }

  std::string scratch = std::filesystem::temp_directory_path().string() + "/kibako-seeds.XXXXXX";
  if (::mkdtemp(scratch.data()) == nullptr) return 1;
  platform::SilentPrompt prompt;

  // An empty data file.
  const std::string emptyPath = scratch + "/empty.KPM";
  if (!CKibFile::CreateDataFile(emptyPath, prompt)) return 1;
  WriteAll(seeds / "data_file" / "empty",
           DataFileInput(ReadAll(scratch + "/empty.KPS"), ReadAll(emptyPath), 0x07));

  // A small data file: a one-block record, a three-block record, a deleted record, a binary
  // record, and a record rewritten shorter (which leaves abandoned blocks behind).
  const std::string path = scratch + "/seed.KPM";
  if (!CKibFile::CreateDataFile(path, prompt)) return 1;
  {
    CKibFile file(path, platform::OpenMode::ReadWrite, false, prompt);
    if (!file.Open()) return 1;
    DataRecord memo = MakeRecord("会議のメモ", {"会議", "予定"});
    memo.attachments = "*Nminutes.txt*L/home/user/plan.txt";
    bool ok = Save(file, memo, platform::Cp932Literal("来週の会議は火曜日です。\r\n場所は三階。\r\n"));
    ok = ok && Save(file, MakeRecord("長い本文", {"長文"}), Lines("line of a longer body ", 120));
    ok = ok && Save(file, MakeRecord("消したデータ", {"削除"}), "gone\r\n");
    ok = ok && file.DeleteCurrent();
    const std::string binary = scratch + "/payload.bin";
    WriteAll(binary, std::string("\x00\x01\x02\x03\x04binary\xff", 12));
    DataRecord bin = MakeRecord("バイナリ", {"画像"});
    bin.fileName = "payload.bin";
    file.GoTo(0);
    ok = ok && file.SaveFileAsRecord(false, binary, bin, false);
    ok = ok && Save(file, MakeRecord("書き直し", {"書直"}), Lines("to be shortened ", 80));
    DataRecord shorter = MakeRecord("書き直し", {"書直"});
    shorter.signature = search::BuildRecordSignature("short\r\n", shorter);
    ok = ok && file.SaveCurrentTextBody(true, "short\r\n", shorter);
    if (!ok) {
      std::fprintf(stderr, "fuzz_make_seeds: building the data file failed: %s\n", prompt.last_message().c_str());
      return 1;
    }
  }
  const std::string index = ReadAll(scratch + "/seed.KPS");
  const std::string main = ReadAll(path);
  WriteAll(seeds / "data_file" / "records_read", DataFileInput(index, main, 0x00));
  WriteAll(seeds / "data_file" / "records_all_options", DataFileInput(index, main, 0x07));
  // The same with the rebuilds stopped at their first progress step.
  WriteAll(seeds / "data_file" / "records_rebuilds_stopped", DataFileInput(index, main, 0x17));

  // Index entries: a live one and a deleted one (its first hash 0).
  WriteAll(seeds / "index_entry" / "live", index.substr(storage::kEntrySize, storage::kEntrySize));
  WriteAll(seeds / "index_entry" / "deleted", index.substr(3 * storage::kEntrySize, storage::kEntrySize));

  // Header streams: a full header with a body, one with every keyword slot and more, and one
  // without layout bytes (read back as the default widths).
  DataRecord full = MakeRecord("会議のメモ", {"会議", "予定"});
  full.fileName = "memo.html";
  full.attachments = "*Nminutes.txt";
  full.tabWidth = 4;
  WriteAll(seeds / "header_stream" / "full",
           storage::SerializeHeader(full) + platform::Cp932Literal("本文です。\r\n"));
  std::string many;
  for (int i = 0; i < 30; ++i) many += '\0' + std::string("kw") + std::to_string(i);
  many += "\x02title\x05user\x04";
  WriteAll(seeds / "header_stream" / "many_keywords", many);
  WriteAll(seeds / "header_stream" / "no_layout", std::string("\0key\x02title\x06", 12) + "2024/04/01 09:00:00\x04");

  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return 0;
}
