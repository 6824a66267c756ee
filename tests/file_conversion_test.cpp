// What the target holds for each file: data arrays, records, flags, links.
#include "support/fake_tree.h"
#include "support/in_process.h"
#include "support/inflate.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/httpd_structs.h"
#include "core/inet_chksum.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace vorn::core;
using namespace vorn::http;

namespace {

// One run of the tool: its status and output, and the text of the fsdata.c it left.
struct Converted {
  ToolResult run;
  std::string target;
};

// The target is read only after the run has ended. The status is not checked here, so callers
// assert it before they trust the target.
Converted convert(const TempDir &d, const std::vector<std::string> &args)
{
  Converted c{run_tool(d.path(), args), ""};
  c.target = read_file(d.at("fsdata.c"));
  return c;
}

// The text between the first occurrence of from and the next "\r\n\r\n" after it.
std::string block(const std::string &text, const std::string &from)
{
  // A missing start yields a marker text rather than an exception from substr, so the caller's
  // comparison fails and shows what was sought.
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    return "(missing: " + from + ")";
  }
  return text.substr(at, text.find("\r\n\r\n", at) + 4 - at);
}

// "/index.html" is 11 characters and its zero makes 12, already a multiple of 4. So no fill
// follows the name, and the record's data pointer and length both use 12.
TEST(FileConversion, WorkedExampleWithoutHeaders)
{
  TempDir d;
  d.write("fs/index.html", "hi");
  const FileStreams out = convert_file(d, "index.html", {"-e"});
  EXPECT_EQ(out.data, "#if FSDATA_FILE_ALIGNMENT==1\r\n"
                      "static const unsigned int dummy_align__index_html = 0;\r\n"
                      "#endif\r\n"
                      "static const unsigned char FSDATA_ALIGN_PRE data__index_html[] FSDATA_ALIGN_POST = {\r\n"
                      "/* /index.html (12 chars) */\r\n"
                      "0x2f,0x69,0x6e,0x64,0x65,0x78,0x2e,0x68,0x74,0x6d,0x6c,0x00,\r\n"
                      "\r\n"
                      "/* raw file data (2 bytes) */\r\n"
                      "0x68,0x69,};\r\n"
                      "\r\n");
  EXPECT_EQ(out.records, "const struct fsdata_file file__index_html[] = { {\r\n"
                         "file_NULL,\r\n"
                         "data__index_html,\r\n"
                         "data__index_html + 12,\r\n"
                         "sizeof(data__index_html) - 12,\r\n"
                         "0,\r\n"
                         "}};\r\n"
                         "\r\n");
  // The whole run: preamble, the array, the record, the trailer.
  const Converted c = convert(d, {"-e"});
  ASSERT_EQ(c.run.status, 0) << c.run.out;
  // The target must hold the single file's two streams unchanged, all data before all records, and
  // FS_ROOT must name the only record.
  EXPECT_NE(c.target.find("#endif\r\n" + out.data + "\r\n\r\n" + out.records +
                          "#define FS_ROOT file__index_html\r\n#define FS_NUMFILES 1\r\n\r\n"),
            std::string::npos)
      << c.target;
}

// The name section is the slash, the name and a zero, filled with zeros to a multiple of 4.
// "/img/logo.png" takes 13 + 1 = 14 bytes and gets two more, giving offset 16; "/abcdefghijklmno"
// takes 17 and gets three, giving 20.
TEST(FileConversion, NameSectionFillAndOffset)
{
  // In the string form the zero fill is part of the literal, the offset is
  // that of the byte list, and the length leaves out the literal's own zero.
  const struct {
    std::string rel; // below fs/
    bool string_form;
    std::string section;
    int offset;
  } cases[] = {
      {"img/logo.png", false, "0x2f,0x69,0x6d,0x67,0x2f,0x6c,0x6f,0x67,0x6f,0x2e,0x70,0x6e,0x67,0x00,0x00,0x00,\r\n",
       16},
      {"abcdefghijklmn", false, reference_byte_list(std::string("/abcdefghijklmn") + '\0') + "\r\n", 16},
      {"abcdefghijklmno", false, reference_byte_list(std::string("/abcdefghijklmno") + '\0') + "0x00,0x00,0x00,\r\n",
       20},
      {"img/logo.png", true, "\"/img/logo.png\\000\\000\\000\"\r\n\r\n", 16},
      {"abcdefghijklmn", true, "\"/abcdefghijklmn\\000\"\r\n\r\n", 16},
      {"abcdefghijklmno", true, "\"/abcdefghijklmno\"\r\n\"\\000\\000\\000\\000\"\r\n", 20},
      {"a?b", true, "\"/a\\077b\\000\\000\\000\\000\"\r\n", 8},
  };
  // Each case uses an empty file, so that nothing but the name section and the offset differs
  // between them.
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/" + c.rel, "");
    const FileStreams out = convert_file(d, c.rel, {"-e", c.string_form ? "-form:string" : "-form:bytes"});
    // The count in the comment covers the leading slash and the closing zero, hence size + 2, but
    // not the fill: "img/logo.png" shows 14 although its section is 16 bytes long.
    const std::string comment = "/* /" + c.rel + " (" + std::to_string(c.rel.size() + 2) + " chars) */\r\n";
    EXPECT_EQ(out.data.substr(out.data.find(comment)),
              comment + c.section + "\r\n/* raw file data (0 bytes) */\r\n};\r\n\r\n")
        << c.rel;
    // The slash before the name also turns into an underscore, which gives the second one in
    // "data__".
    const std::string var = "data__" + std::regex_replace(c.rel, std::regex("[^A-Za-z0-9]"), "_");
    const std::string n = std::to_string(c.offset);
    // In the string form the array's sizeof counts the zero that the compiler appends to the
    // literal. The extra "- 1" keeps that byte out of the served length.
    EXPECT_EQ(block(out.records, var + ",\r\n"), var + ",\r\n" + var + " + " + n + ",\r\nsizeof(" + var + ") - " + n +
                                                     (c.string_form ? " - 1" : "") + ",\r\n0,\r\n}};\r\n\r\n")
        << c.rel;
  }
}

// Only the array's content differs from the byte form: the name's zero is written as an octal
// escape, and the data literal closes directly before the brace.
TEST(FileConversion, WorkedExampleInTheStringForm)
{
  TempDir d;
  d.write("fs/index.html", "hi");
  const FileStreams out = convert_file(d, "index.html", {"-e", "-form:string"});
  EXPECT_EQ(out.data.substr(out.data.find("static const unsigned char")),
            "static const unsigned char FSDATA_ALIGN_PRE data__index_html[] FSDATA_ALIGN_POST = {\r\n"
            "/* /index.html (12 chars) */\r\n"
            "\"/index.html\\000\"\r\n"
            "\r\n"
            "/* raw file data (2 bytes) */\r\n"
            "\"hi\"};\r\n"
            "\r\n");
}

TEST(FileConversion, RawDataLinesOfSixteenAndEveryByteValue)
{
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::vector<unsigned char> random = random_bytes(3 * 1024 * 1024 + 5, 7);
  const std::string big(random.begin(), random.end());
  // The sizes sit around the line length: 16 fills one line exactly, 17 spills one byte onto a
  // second, and 3 MiB + 5 ends in a line of 5 after many full ones. The 256-byte case holds each
  // byte value once, including zero and those above 0x7f.
  for (const std::string &bytes : {std::string(16, 'a'), std::string(17, 'b'), all, big}) {
    TempDir d;
    d.write("fs/f.bin", bytes);
    const Converted c = convert(d, {"-e"});
    ASSERT_EQ(c.run.status, 0);
    const std::string expected = "/* raw file data (" + std::to_string(bytes.size()) + " bytes) */\r\n" +
                                 reference_byte_list(bytes) + "};\r\n\r\n";
    EXPECT_NE(c.target.find(expected), std::string::npos) << bytes.size();
  }
}

// Records form a linked list in which each points back to the file converted before it. A record
// can therefore refer only to something already defined above it in the generated C.
TEST(FileConversion, RecordsLinkToTheFileConvertedBefore)
{
  FakeTree tree;
  tree.file("fs/a-b.txt", "1");
  tree.file("fs/a_b.txt", "2");
  tree.file("fs/sub/x.txt", "3");
  const FakeWalk c = walk_fake_tree(tree, {"-e"});
  ASSERT_EQ(c.files, 3) << c.out;
  // The file in the subdirectory is converted first, so its record ends the chain with file_NULL.
  EXPECT_NE(c.records.find("file__sub_x_txt[] = { {\r\nfile_NULL,\r\n"), std::string::npos);
  EXPECT_NE(c.records.find("file__a_b_txt[] = { {\r\nfile__sub_x_txt,\r\n"), std::string::npos);
  // "a-b.txt" and "a_b.txt" both turn into the identifier _a_b_txt. The second one converted gets
  // the suffix 1, without which the target would define the same name twice.
  EXPECT_NE(c.records.find("file__a_b_txt1[] = { {\r\nfile__a_b_txt,\r\n"), std::string::npos);
  // The number is the file's position in conversion order, counted from 0: the third file gets 2.
  EXPECT_NE(c.data.find("dummy_align__a_b_txt1 = 2;"), std::string::npos);
  EXPECT_NE(c.data.find("/* /a_b.txt (9 chars) */"), std::string::npos) << "the stored name keeps its own bytes";
  // The last record heads the list, since following its links reaches the other files.
  EXPECT_EQ(c.last_file_var, "_a_b_txt1") << "FS_ROOT";
}

// An SSI file never gets the persistent flag, nor the HTTP 1.1 flag under -11. With -nossi the
// .shtml file counts as a plain one and gets the same flags; with -e both header flags vanish,
// which leaves 0 for a plain file.
TEST(FileConversion, FlagsLineForEachCombination)
{
  const std::string both = "FS_FILE_FLAGS_HEADER_INCLUDED | FS_FILE_FLAGS_HEADER_PERSISTENT";
  const struct {
    std::vector<std::string> args;
    std::string plain;
    std::string ssi;
  } cases[] = {
      {{}, both, "FS_FILE_FLAGS_HEADER_INCLUDED | FS_FILE_FLAGS_SSI"},
      {{"-11"}, both + " | FS_FILE_FLAGS_HEADER_HTTPVER_1_1", "FS_FILE_FLAGS_HEADER_INCLUDED | FS_FILE_FLAGS_SSI"},
      {{"-e"}, "0", "FS_FILE_FLAGS_SSI"},
      {{"-nossi"}, both, both},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/a.html", "a");
    d.write("fs/b.shtml", "b");
    const Converted out = convert(d, c.args);
    ASSERT_EQ(out.run.status, 0);
    // The offsets 8 and 12 are the name sections: "/a.html" with its zero is exactly 8 bytes,
    // while "/b.shtml" with its zero is 9 and is filled to 12.
    EXPECT_NE(out.target.find("sizeof(data__a_html) - 8,\r\n" + c.plain + ",\r\n}};"), std::string::npos)
        << testing::PrintToString(c.args);
    EXPECT_NE(out.target.find("sizeof(data__b_shtml) - 12,\r\n" + c.ssi + ",\r\n}};"), std::string::npos)
        << testing::PrintToString(c.args);
  }
}

// With a list given, the extension no longer counts: page.html becomes SSI because it is listed,
// and index.shtml stays plain because it is not. Entries match the whole path below fs/, so
// "sub/index.shtml" does not also select the index.shtml at the top.
TEST(FileConversion, SsiListDecidesByPath)
{
  TempDir d;
  d.write("fs/index.shtml", "a");
  d.write("fs/sub/index.shtml", "b");
  d.write("fs/page.html", "c");
  d.write("list.txt", "page.html\r\nsub/index.shtml\r\n");
  const Converted c = convert(d, {"-e", "-ssi:list.txt"});
  ASSERT_EQ(c.run.status, 0);
  EXPECT_NE(c.run.out.find("Reading list of SSI files from \"list.txt\"\n"), std::string::npos);
  EXPECT_NE(c.target.find("sizeof(data__index_shtml) - 16,\r\n0,\r\n"), std::string::npos);
  EXPECT_NE(c.target.find("sizeof(data__sub_index_shtml) - 20,\r\nFS_FILE_FLAGS_SSI,\r\n"), std::string::npos);
  EXPECT_NE(c.target.find("sizeof(data__page_html) - 12,\r\nFS_FILE_FLAGS_SSI,\r\n"), std::string::npos);
}

// The length of an SSI page is known only once its tags have been replaced during serving, so the
// header cannot state one. Closing the connection marks the end of the body instead, even though
// -11 is given.
TEST(FileConversion, SsiFileHeaderHasNoContentLength)
{
  TempDir d;
  d.write("fs/page.shtml", "<!--#x-->");
  const Converted c = convert(d, {"-11"});
  ASSERT_EQ(c.run.status, 0);
  EXPECT_EQ(c.target.find("Content-Length"), std::string::npos);
  EXPECT_NE(c.target.find("/* \"Connection: Close\r\n\" (19 bytes) */"), std::string::npos);
}

// A row holds offset, sum and length. For "abc" the 16-bit words, low byte first, are 0x6261 and
// 0x0063, which add up to 0x62c4; the sum is stored without being complemented. The offset starts
// at 0 because it counts from the served data, not from the 12-byte name section.
TEST(FileConversion, ChecksumTableStandsBeforeItsRecord)
{
  TempDir d;
  d.write("fs/abc.txt", "abc");
  EXPECT_EQ(convert_file(d, "abc.txt", {"-e", "-c"}).records, "#if HTTPD_PRECALCULATED_CHECKSUM\r\n"
                                                              "const struct fsdata_chksum chksums__abc_txt[] = {\r\n"
                                                              "{0, 0x62c4, 3},\r\n"
                                                              "};\r\n"
                                                              "#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n"
                                                              "const struct fsdata_file file__abc_txt[] = { {\r\n"
                                                              "file_NULL,\r\n"
                                                              "data__abc_txt,\r\n"
                                                              "data__abc_txt + 12,\r\n"
                                                              "sizeof(data__abc_txt) - 12,\r\n"
                                                              "0,\r\n"
                                                              "#if HTTPD_PRECALCULATED_CHECKSUM\r\n"
                                                              "1, chksums__abc_txt,\r\n"
                                                              "#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n"
                                                              "}};\r\n\r\n");
}

// "= {" and "};" with nothing between is no ISO C before C23.
TEST(FileConversion, FileWithoutChecksumRowsGetsNoTable)
{
  TempDir d;
  d.write("fs/empty.txt", "");
  EXPECT_EQ(convert_file(d, "empty.txt", {"-e", "-c"}).records, "const struct fsdata_file file__empty_txt[] = { {\r\n"
                                                                "file_NULL,\r\n"
                                                                "data__empty_txt,\r\n"
                                                                "data__empty_txt + 12,\r\n"
                                                                "sizeof(data__empty_txt) - 12,\r\n"
                                                                "0,\r\n"
                                                                "#if HTTPD_PRECALCULATED_CHECKSUM\r\n"
                                                                "0, NULL,\r\n"
                                                                "#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n"
                                                                "}};\r\n\r\n");
}

// Under 2 GiB the file fits, but with its name and header the record's int
// length would not. Sparse files: nothing of them is read before the refusal.
TEST(FileConversion, ArrayLongerThanTheRecordLengthCanHoldIsRefused)
{
  const long long limit = 2147483647;
  const struct {
    long long size;
    std::vector<std::string> args;
    long long array; // name section, header, bytes
  } cases[] = {
      {limit - 4, {"-e"}, limit + 8},
      {limit - 12, {"-e", "-form:string"}, limit + 1}, // and the literal's zero
      {limit - 100, {}, limit - 100 + 12 + 135},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/big.bin", "");
    // truncate lengthens the file without writing data. Where the file system refuses such a size,
    // the test is skipped rather than failed.
    if (truncate(d.at("fs/big.bin").c_str(), c.size) != 0) {
      GTEST_SKIP() << "no sparse file of " << c.size << " bytes here";
    }
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with("File too large: \"big.bin\" (" + std::to_string(c.size) +
                                " bytes; with its name and header its array would hold " + std::to_string(c.array) +
                                " bytes, the limit is 2147483647 bytes)\n"))
        << r.out;
    // The refusal must not leave a target behind.
    EXPECT_FALSE(file_exists(d.at("fsdata.c")));
  }
}

// The header is 80 bytes: 17 for the status line, 14 for the server, 22 for the length and 27 for
// the type with the empty line. It gets a row of its own, and the 1234 data bytes follow as 1024
// at offset 80 and 210 at offset 1104. Giving -svr:demo fixes the server text, on which all these
// offsets depend.
TEST(FileConversion, HeaderRowComesFromTheCollectedHeader)
{
  TempDir d;
  d.write("fs/index.html", std::string(1234, 'x'));
  const Converted c = convert(d, {"-c", "-svr:demo"});
  ASSERT_EQ(c.run.status, 0);
  const std::string table = block(c.target, "const struct fsdata_chksum chksums__index_html");
  EXPECT_NE(table.find("[] = {\r\n{0, 0x"), std::string::npos);
  EXPECT_NE(table.find(", 80},\r\n{80, 0x"), std::string::npos) << table;
  EXPECT_NE(table.find(", 1024},\r\n{1104, 0x"), std::string::npos) << table;
  EXPECT_NE(table.find(", 210},\r\n};"), std::string::npos) << table;
  EXPECT_NE(c.target.find("3, chksums__index_html,\r\n"), std::string::npos);
}

// A directory name ending in "*" followed by the path's slash would end the C comment early, and a
// name starting with "*" after a slash would look like the start of another. A backslash splits
// both pairs. It is left out of the character count, which still describes the stored name.
TEST(FileConversion, NamesCannotCloseTheirComment)
{
  TempDir d;
  d.write("fs/a*/b.txt", "b");
  d.write("fs/x/*y", "y");
  const Converted c = convert(d, {"-e"});
  ASSERT_EQ(c.run.status, 0);
  EXPECT_NE(c.target.find("/* /a*\\/b.txt (10 chars) */\r\n"), std::string::npos);
  EXPECT_NE(c.target.find("/* /x/\\*y (6 chars) */\r\n"), std::string::npos);
  EXPECT_NE(c.target.find("data__a__b_txt[]"), std::string::npos);
}

#if WENDREL_HAVE_LIBDEFLATE

// Text that compresses well but not to nothing: words drawn at random.
std::string compressible_text(std::size_t size)
{
  static const char *const kWords[] = {"status ", "fan ", "<div> ", "temp ", "</p>\n", "load ", "vorn ", "0.5 "};
  std::mt19937 gen(11);
  std::string text;
  while (text.size() < size) {
    text += kWords[gen() % 8];
  }
  // The loop stops at or past the size, so the last word may be cut short to hit it exactly.
  text.resize(size);
  return text;
}

// The bytes of every byte list in text, comments left out.
std::string listed_bytes(const std::string &text)
{
  const std::string bare = std::regex_replace(text, std::regex(R"(/\*[^*]*\*/)"), "");
  std::string bytes;
  // An entry such as "0x3c," is five characters long, so the search resumes right after it.
  for (std::size_t at = bare.find("0x"); at != std::string::npos; at = bare.find("0x", at + 5)) {
    bytes += static_cast<char>(std::stoi(bare.substr(at + 2, 2), nullptr, 16));
  }
  return bytes;
}

// One file's data array as text, and the bytes it serves split at the header's end.
struct ServedArray {
  std::string array;
  std::string head;
  std::string body;
};

// Works only for a file converted with a header: the split between head and body is the first
// empty line in the served bytes.
ServedArray served_array(const std::string &target, const std::string &varname)
{
  ServedArray a;
  const std::size_t start = target.find("data_" + varname + "[]");
  a.array = target.substr(start, target.find("};\r\n\r\n", start) - start);
  // The first empty line in the array's text ends the name section. Starting there keeps the
  // name's bytes out of what is served.
  const std::string served = listed_bytes(a.array.substr(a.array.find("\r\n\r\n")));
  const std::size_t head_len = served.find("\r\n\r\n") + 4;
  a.head = served.substr(0, head_len);
  a.body = served.substr(head_len);
  return a;
}

// Content-Length must give the size of the compressed stream, not of the file, because it
// describes the bytes sent. The test rebuilds those bytes from the array and checks header, stream
// and checksum rows against them.
TEST(FileConversion, DeflatedFileServesHeaderAndStreamWithTheirChecksums)
{
  const std::string text = compressible_text(20000);
  TempDir d;
  d.write("fs/index.html", text);
  const Converted c = convert(d, {"-defl", "-c", "-11", "-svr:demo"});
  ASSERT_EQ(c.run.status, 0) << c.run.out;
  // Served bytes: the header, then the stream, which decodes to the file.
  const auto [array, head, stream] = served_array(c.target, "_index_html");
  const std::string n = std::to_string(stream.size());
  EXPECT_EQ(head, "HTTP/1.1 200 OK\r\nServer: demo\r\nContent-Length: " + n +
                      "\r\nConnection: keep-alive\r\nContent-Encoding: deflate\r\n"
                      "Content-Type: text/html\r\n\r\n");
  const std::vector<unsigned char> decoded =
      inflate(reinterpret_cast<const unsigned char *>(stream.data()), stream.size(), text.size());
  EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text);
  // More than 2048 bytes means at least three chunks of 1024 at most, so the offsets of later rows
  // are tested too.
  EXPECT_GT(stream.size(), 2048u) << "the table should have several data rows";

  // The new part is a simple part standing right before the content type.
  EXPECT_NE(array.find("/* \"Content-Length: " + n + "\r\n\" (18+ bytes) */"), std::string::npos);
  EXPECT_NE(array.find("\r\n/* \"Content-Encoding: deflate\r\n\" (27 bytes) */\r\n" +
                       reference_byte_list("Content-Encoding: deflate\r\n") +
                       "\r\n/* \"Content-Type: text/html\r\n\r\n\" (27 bytes) */\r\n"),
            std::string::npos)
      << array.substr(0, 3000);
  EXPECT_NE(array.find("\r\n/* raw file data (" + n + " bytes, deflated from 20000 bytes) */\r\n" +
                       reference_byte_list(stream)),
            std::string::npos);

  // Checksum rows: the header, then the stream in 1024-byte chunks.
  const std::string served = head + stream;
  const std::size_t head_len = head.size();
  std::string rows;
  // Builds one expected row. Offsets run over header and stream together, from the first header
  // byte.
  const auto row = [&](std::size_t off, std::size_t len) {
    char line[64];
    const auto *p = reinterpret_cast<const unsigned char *>(served.data()) + off;
    std::snprintf(line, sizeof line, "{%zu, 0x%04x, %zu},\r\n", off, vorn_standard_chksum(p, static_cast<int>(len)),
                  len);
    rows += line;
  };
  row(0, head_len);
  // Chunks are measured from the end of the header, not from 0, so no row mixes header and data.
  // The last one takes what remains.
  for (std::size_t off = head_len; off < served.size(); off += 1024) {
    row(off, std::min<std::size_t>(1024, served.size() - off));
  }
  EXPECT_NE(c.target.find("chksums__index_html[] = {\r\n" + rows + "};\r\n"), std::string::npos) << rows;

  EXPECT_NE(c.run.out.find("processing /index.html...\r\ndeflated /index.html from 20000 to " + n + " bytes\r\n"),
            std::string::npos)
      << c.run.out;
  EXPECT_NE(c.run.out.find("\r\nDeflated 1 of 1 files: 20000 bytes to " + n + " bytes\r\n\r\nCreating target file"),
            std::string::npos)
      << c.run.out;
}

// Compression needs a header to announce it, a type not excluded by -xc, content that is not SSI,
// and a result smaller than the input. "short" fails the last: deflate with fixed codes needs 3 +
// 5 * 8 + 7 = 50 bits, or 7 bytes, for its 5.
TEST(FileConversion, OnlyFilesThatMayBeCompressedAndShrinkAreDeflated)
{
  const std::vector<unsigned char> noise = random_bytes(5000, 9);
  const struct {
    std::vector<std::string> args;
    std::string name;
    std::string bytes;
    bool deflated;
  } cases[] = {
      {{"-defl"}, "a.html", compressible_text(3000), true},
      {{"-defl:1", "-m"}, "a.css", compressible_text(3000), true},
      {{"-defl", "-nossi"}, "p.shtml", compressible_text(3000), true},
      {{"-defl"}, "p.shtml", compressible_text(3000), false},
      {{"-defl", "-xc:png,html"}, "a.html", compressible_text(3000), false},
      {{"-defl", "-e"}, "a.html", compressible_text(3000), false},
      {{"-defl", "-c"}, "n.bin", std::string(noise.begin(), noise.end()), false},
      {{"-defl"}, "e.txt", "", false},
      {{"-defl"}, "s.txt", "short", false},
  };
  for (const auto &c : cases) {
    const std::string what = testing::PrintToString(c.args) + " " + c.name;
    TempDir d;
    d.write("fs/" + c.name, c.bytes);
    const Converted with = convert(d, c.args);
    ASSERT_EQ(with.run.status, 0) << what << "\n" << with.run.out;
    EXPECT_EQ(with.run.out.find("deflated /" + c.name) != std::string::npos, c.deflated) << what;
    EXPECT_EQ(with.target.find("Content-Encoding: deflate") != std::string::npos, c.deflated) << what;
    if (!c.deflated) {
      // Stored exactly as without the option.
      std::vector<std::string> without = c.args;
      // Drops the compression option, which must therefore stand first in each case's arguments.
      without.erase(without.begin());
      // The second run overwrites fsdata.c in the same directory; the first result is unaffected,
      // as its text was already read into memory.
      EXPECT_EQ(with.target, convert(d, without).target) << what;
    }
  }
}

// Without -11 or -svr the header has the HTTP/1.0 status line and the server line from the
// library's own table. Apart from the coding's name and the stream's wrapper, the layout matches
// that of deflate.
TEST(FileConversion, GzipIsDeflateWithAGzipStream)
{
  const std::string text = compressible_text(20000);
  TempDir d;
  d.write("fs/index.html", text);
  d.write("fs/a/b.css", compressible_text(3000));
  d.write("fs/a/c.png", compressible_text(3000));
  const Converted c = convert(d, {"-gzip:9", "-xc:png"});
  ASSERT_EQ(c.run.status, 0) << c.run.out;
  const auto [array, head, stream] = served_array(c.target, "_index_html");
  const std::string n = std::to_string(stream.size());
  EXPECT_EQ(head, "HTTP/1.0 200 OK\r\n" + std::string(g_psHTTPHeaderStrings[HTTP_HDR_SERVER]) + "Content-Length: " + n +
                      "\r\nContent-Encoding: gzip\r\nContent-Type: text/html\r\n\r\n");
  const std::vector<unsigned char> decoded =
      gunzip(reinterpret_cast<const unsigned char *>(stream.data()), stream.size(), text.size());
  EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text);
  EXPECT_NE(array.find("/* raw file data (" + n + " bytes, gzip-coded from 20000 bytes) */"), std::string::npos);
  // Converted alone in this process, as the other tests here convert files.
  const std::string alone = convert_file(d, "index.html", {"-gzip:9"}).data;
  EXPECT_NE(alone.find("/* raw file data (" + n + " bytes, gzip-coded from 20000 bytes) */"), std::string::npos);
  EXPECT_NE(c.run.out.find("processing /index.html...\r\ngzip-coded /index.html from 20000 to " + n + " bytes\r\n"),
            std::string::npos)
      << c.run.out;
  // The excluded .png counts among the files but not among the bytes: 20000 + 3000 = 23000 for the
  // other two.
  EXPECT_NE(c.run.out.find("\r\nGzip-coded 2 of 3 files: 23000 bytes to "), std::string::npos) << c.run.out;
  EXPECT_EQ(block(c.target, "/* \"Content-Type: image/png").find("Encoding"), std::string::npos);
  // The workers make the same streams as the walk alone.
  const ToolResult one = run_tool(d.path(), {"-gzip:9", "-xc:png"}, 0, true);
  // c.target still holds the first run's text, so this compares two separate runs. File and output
  // must be identical, which means that the way the work is shared out may not affect order or
  // content.
  EXPECT_EQ(read_file(d.at("fsdata.c")), c.target);
  EXPECT_EQ(one.out, c.run.out);
}

// 0 and 13 lie just outside the allowed levels, and "-gzipped" shows that a matching start is not
// enough. The two codings exclude each other in either order with the same message, and the output
// holds nothing beyond banner and message.
TEST(FileConversion, GzipOptionsRefused)
{
  TempDir d;
  d.write("fs/index.html", "x");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-gzip:13"}, "Invalid option \"-gzip:13\": use -gzip or -gzip:<level> with a level from 1 to 12\n"},
      {{"-gzip:0"}, "Invalid option \"-gzip:0\": use -gzip or -gzip:<level> with a level from 1 to 12\n"},
      {{"-gzipped"}, "Invalid option \"-gzipped\": use -gzip or -gzip:<level> with a level from 1 to 12\n"},
      {{"-gzip", "-defl"}, "Refused -gzip with -defl: choose one coding\n"},
      {{"-defl:3", "-gzip:3"}, "Refused -gzip with -defl: choose one coding\n"},
  };
  for (const auto &c : cases) {
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << c.args[0];
    EXPECT_EQ(r.out, banner() + c.message) << c.args[0];
  }
}

#endif

} // namespace
