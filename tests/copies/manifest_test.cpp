// The small texts of the copies: the manifest, the copies' names, the list of further
// places and the state of the places, each written and read back, and what is not one.
#include <gtest/gtest.h>

#include <cerrno>

#include "copies/copy_manifest.h"
#include "copies/copy_names.h"
#include "copies/copy_state.h"
#include "copies/places.h"
#include "copy_fixture.h"
#include "support/case_name.h"
#include "support/in_memory_file_system.h"

namespace copies {
namespace {

// Holds the three cases a file entry can have: present with data, absent with size 0 and no
// digest, and present but empty, where the size is 0 and a digest is still given. The repeated
// letters make each digest easy to find in the text, which the spoiled cases rely on.
Manifest Sample() {
  Manifest m;
  m.sequence = 17;
  m.made = copies_test::LocalMoment(2026, 3, 12, 18, 2);
  m.files = {{"clientes.dat", true, 240, std::string(64, 'a')},
             {"productos.dat", true, 160, std::string(64, 'b')},
             {"proveedores.dat", false, 0, ""},
             {"ventas.dat", true, 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
             {"detalleventas.dat", true, 54, std::string(64, 'c')}};
  return m;
}

TEST(Manifest, ReadsBackAsWritten) {
  Manifest read;
  ASSERT_EQ(ParseManifest(FormatManifest(Sample()), &read), ManifestReading::kWhole);
  EXPECT_EQ(read, Sample());
  EXPECT_EQ(FindFile(read, "proveedores.dat")->present, false);
  EXPECT_EQ(FindFile(read, "otro.dat"), nullptr);
}

// Tries each proper prefix, from no bytes at all to the text lacking just its last one. Even "fin"
// without its line end must be refused, so a partly written manifest cannot pass for a whole one.
TEST(Manifest, CutShortAnywhereIsNone) {
  const std::string text = FormatManifest(Sample());
  for (size_t length = 0; length < text.size(); ++length) {
    Manifest read;
    EXPECT_EQ(ParseManifest(text.substr(0, length), &read), ManifestReading::kNotAManifest) << length << " bytes";
  }
}

// One edit to a good manifest: the first occurrence of `from` becomes `to`.
struct Spoiled {
  const char* what;
  std::string from;
  std::string to;
};
// gtest finds this by argument lookup and prints the short description in place of the struct's
// fields.
void PrintTo(const Spoiled& s, std::ostream* out) { *out << s.what; }

class SpoiledManifest : public ::testing::TestWithParam<Spoiled> {};

TEST_P(SpoiledManifest, IsNone) {
  std::string text = FormatManifest(Sample());
  const size_t at = text.find(GetParam().from);
  // If the written form changes and `from` is no longer in it, the case fails here and does not
  // test an unspoiled text.
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, GetParam().from.size(), GetParam().to);
  Manifest read;
  EXPECT_EQ(ParseManifest(text, &read), ManifestReading::kNotAManifest) << text;
}

// The texts to find must match what Sample() writes: sequence 17, size 160 and the digest of b's.
// As one occurrence is replaced, the Windows case alters a single line end, and that alone is
// enough to refuse the manifest.
INSTANTIATE_TEST_SUITE_P(
    Lines, SpoiledManifest,
    ::testing::Values(Spoiled{"another program's first line", "quelvaro copia 1", "otra cosa 1"},
                      Spoiled{"form zero", "quelvaro copia 1", "quelvaro copia 0"},
                      Spoiled{"sequence not a number", "secuencia 17", "secuencia x"},
                      Spoiled{"sequence zero", "secuencia 17", "secuencia 0"}, Spoiled{"no time", "hecha ", "hecho "},
                      Spoiled{"a file twice", "productos.dat", "clientes.dat"},
                      Spoiled{"a file of no data", "productos.dat", "otros.dat"},
                      Spoiled{"a digest too short", std::string(64, 'b'), std::string(63, 'b')},
                      Spoiled{"a digest in capitals", std::string(64, 'b'), std::string(64, 'B')},
                      Spoiled{"a size below zero", " 160 ", " -160 "}, Spoiled{"no end", "fin\n", "fim\n"},
                      Spoiled{"more after the end", "fin\n", "fin\nmas\n"}, Spoiled{"Windows line ends", "\n", "\r\n"}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.what); });

// The unknown third line and the lack of an end line do not matter once the form is higher than
// the known one: the result is kNewerForm, not kNotAManifest, and the sequence can still be read.
TEST(Manifest, OfALaterFormGivesItsFormAndSequenceOnly) {
  Manifest read;
  EXPECT_EQ(ParseManifest("quelvaro copia 2\nsecuencia 40\nalgo nuevo\n", &read), ManifestReading::kNewerForm);
  EXPECT_EQ(read.form, 2);
  EXPECT_EQ(read.sequence, 40);
  EXPECT_TRUE(read.files.empty());
}

// Without a repeat number the name has no suffix; a repeat of 2 adds "-2". HasCopyName must match
// the whole name, so text before the date, a bare hyphen or a second suffix is refused, while a
// suffix of several digits is fine.
TEST(CopyName, IsTheLocalDateAndTimeAndItsRepeats) {
  const std::time_t t = copies_test::LocalMoment(2026, 3, 2, 8, 5);
  EXPECT_EQ(CopyName(t), "2026-03-02_080500");
  EXPECT_EQ(CopyName(t, 2), "2026-03-02_080500-2");
  for (const char* good : {"2026-03-02_080500", "2026-03-02_080500-2", "1999-12-31_235959-1000"}) {
    EXPECT_TRUE(HasCopyName(good)) << good;
  }
  for (const char* bad : {"2026-03-02", "2026-03-02_0805", "2026-03-02_080500-", "2026-03-02_080500x",
                          "2026/03/02_080500", "estado.txt", "2026-03-02_080500-2-3", "copia 2026-03-02_080500"}) {
    EXPECT_FALSE(HasCopyName(bad)) << bad;
  }
}

// The folder "." adds no prefix, and a folder already ending in either kind of slash gets no
// second one.
TEST(InFolder, JoinsWithOneSeparator) {
  EXPECT_EQ(InFolder(".", "a.dat"), "a.dat");
  EXPECT_EQ(InFolder("copias", "a.dat"), "copias/a.dat");
  EXPECT_EQ(InFolder("/media/usb/", "a.dat"), "/media/usb/a.dat");
  EXPECT_EQ(InFolder("E:\\Quelvaro\\", "a.dat"), "E:\\Quelvaro\\a.dat");
}

// The first text mixes a byte order mark, both kinds of line end, blank lines, comments,
// surrounding spaces, a repeated folder and a last line without an end; three names come out, in
// the order they first appear. In the second, "./copias/" counts as "copias", but "copias-usb" is
// kept because the match is on the whole name.
TEST(Places, AreTheFoldersNamedOneALine) {
  EXPECT_EQ(ParsePlaces("\xEF\xBB\xBF# la memoria USB\r\nE:\\Quelvaro\r\n\r\n  /media/ana/USB/quelvaro  \n"
                        "E:\\Quelvaro\n# otra\n\\\\servidor\\copias\\recepcion"),
            (std::vector<std::string>{"E:\\Quelvaro", "/media/ana/USB/quelvaro", "\\\\servidor\\copias\\recepcion"}));
  // The folder of copies itself, or the data folder, is no further place.
  EXPECT_EQ(ParsePlaces("copias\n./copias/\n.\ncopias-usb\n"), std::vector<std::string>{"copias-usb"});
  EXPECT_EQ(ParsePlaces(""), std::vector<std::string>{});
  testing_support::InMemoryFileSystem fs;
  // Filled beforehand to show that a missing list succeeds and also clears what the caller had.
  std::vector<std::string> places = {"left over"};
  ASSERT_TRUE(ReadPlaces(fs, &places).ok());
  EXPECT_TRUE(places.empty()) << "no file names no place";
}

TEST(State, ReadsBackAsWrittenAndLosesNothingToABadLine) {
  testing_support::InMemoryFileSystem fs;
  ASSERT_TRUE(fs.MakeFolder("copias").ok());
  CopiesState state;
  state.Of("copias").last_copy = 1000;
  // A reference into `state`, so the assignments below change the state that is written.
  PlaceState& usb = state.Of("E:\\Quelvaro con espacios");
  usb.last_copy = 900;
  // The failure at 1000 is later than the last copy at 900, and this place must read back as
  // failing; "copias" has a copy and no failure.
  usb.last_failure = 1000;
  usb.why = storage::Status::IOError("E:\\Quelvaro con espacios", storage::FileOperation::kListFolder, ENOENT);
  usb.told_day = 20260312;
  ASSERT_TRUE(WriteState(fs, state).ok());
  CopiesState read;
  ASSERT_TRUE(ReadState(fs, &read).ok());
  EXPECT_EQ(read.places, state.places);
  EXPECT_TRUE(read.Of("E:\\Quelvaro con espacios").failing());
  EXPECT_FALSE(read.Of("copias").failing());

  auto contents = fs.contents();
  std::vector<uint8_t> text = contents[kStateFile];
  // Appended after the good lines: reading must still succeed, skip this line and give the same
  // places, even into a `read` that is already filled.
  const std::string bad = "una linea que no es\n";
  text.insert(text.end(), bad.begin(), bad.end());
  fs.Put(kStateFile, text);
  ASSERT_TRUE(ReadState(fs, &read).ok());
  EXPECT_EQ(read.places, state.places);
}

}  // namespace
}  // namespace copies
