/*
 * Checks how text becomes the fixed-width Windows-1252 bytes of a record and comes back as UTF-8,
 * and how the record layouts place those fields. The first tests assign to a field on its own,
 * where text is cut or padded by character; the next ones go through the code page conversions and
 * the UTF-8 check. The last group holds the layouts to known widths and shows that access by field
 * number and by structure member reach the same bytes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "storage/records.h"
#include "support/case_name.h"

namespace storage {
namespace {

struct AssignCase {
  const char* typed;
  const char* stored;  // the ten characters of the field
};

void PrintTo(const AssignCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class FixedTextAssign : public ::testing::TestWithParam<AssignCase> {};

// Text is cut on the right, so "exactamente" loses its last letter, and padded with spaces, while
// leading and inner spaces stay. The size counts UTF-8 bytes and comes to 10 only because these
// cases are all ASCII.
TEST_P(FixedTextAssign, CutsOrPadsToTheWidth) {
  FixedText<10> field;
  field.Assign(GetParam().typed);
  EXPECT_EQ(field.Text(), GetParam().stored);
  EXPECT_EQ(field.Text().size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedTextAssign,
                         ::testing::Values(AssignCase{"Perez", "Perez     "},         //
                                           AssignCase{"123456789012", "1234567890"},  //
                                           AssignCase{"", "          "},              //
                                           AssignCase{"  dos", "  dos     "},         //
                                           AssignCase{"a  b", "a  b      "},          //
                                           AssignCase{"exactamente", "exactament"}),
                         [](const auto& p) { return testing_support::CaseName(p.index, p.param.typed); });

TEST(FixedText, TrimmedRemovesOnlySpaces) {
  FixedText<10> field;
  field.Assign("  Perez");
  EXPECT_EQ(field.Trimmed(), "Perez");
  field.Assign("\tPerez");
  EXPECT_EQ(field.Trimmed(), "\tPerez");
  // The length is given because a plain literal would end at the NUL; of the 4 characters only the
  // final space goes, which leaves 3.
  EXPECT_EQ(Trim(std::string("a\0b ", 4)), std::string("a\0b", 3));
}

TEST(FixedText, StoresOneWindows1252BytePerCharacter) {
  FixedText<10> field;
  field.Assign("Nuñez");
  const std::array<uint8_t, 10> expected = {0x4E, 0x75, 0xF1, 0x65, 0x7A, 0x20, 0x20, 0x20, 0x20, 0x20};
  EXPECT_TRUE(std::equal(field.bytes().begin(), field.bytes().end(), expected.begin()));
  EXPECT_EQ(field.Text(), "Nuñez     ");
}

// Each of the six letters takes two UTF-8 bytes, so a cut at 5 bytes would split the third one;
// counting characters keeps five whole letters.
TEST(FixedText, CutsAtCharactersNotUtf8Bytes) {
  FixedText<5> field;
  field.Assign("ñáéíóú");
  EXPECT_EQ(field.Text(), "ñáéíó");
}

TEST(FixedText, UnassignedFieldHoldsNulCharacters) {
  RegistroVenta venta;
  EXPECT_EQ(venta.NumFactura.Text(), std::string(10, '\0'));
  EXPECT_EQ(ParseNumber(venta.NumFactura.Text()), 0.0);
}

TEST(FixedText, CharacterOutsideTheCodePageIsStoredAsQuestionMark) {
  FixedText<6> field;
  field.Assign("ł→😀€");
  // One question mark stands for each lost character, whether it took 2, 3 or 4 bytes of UTF-8 as
  // here; the euro sign is in the code page, and two spaces fill the width of 6.
  EXPECT_EQ(field.Text(), "???€  ");
  EXPECT_FALSE(IsCp1252Text("Łódź"));
  EXPECT_TRUE(IsCp1252Text("Ñandú €5 “ok” Œ"));
  EXPECT_FALSE(IsCp1252Text("\xC3"));  // a broken UTF-8 sequence
}

TEST(Cp1252, EveryByteReadsToACharacterAndWritesBackTheSameByte) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    std::string text = Cp1252ToUtf8(std::span<const uint8_t>(&byte, 1));
    ASSERT_TRUE(IsCp1252Text(text)) << b;
    uint8_t back = 0;
    StoreFixed(text, std::span<uint8_t>(&back, 1));
    EXPECT_EQ(back, byte) << b;
  }
}

// A genuine U+FFFD must pass, so finding that character in decoded text cannot serve as the sign
// of a bad sequence.
TEST(Utf8, OnlyWellFormedSequencesAreUtf8) {
  struct {
    const char* text;
    bool utf8;
  } const cases[] = {
      {"", true},
      {"Ñandú €5 😀", true},
      {"\xEF\xBF\xBD", true},  // a real U+FFFD
      {"\xC3", false},
      {"Cl\xEDnica", false},
      {"\xC0\xAF", false},  // cut short, Windows-1252, overlong
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},  // a surrogate, past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

// The five bytes without a Windows character (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value
// as code point, so that they too survive the round trip above.
TEST(Cp1252, HighBytesStandForTheirWindowsCharacters) {
  struct {
    uint8_t byte;
    char32_t code_point;
  } const cases[] = {{0x80, 0x20AC}, {0x81, 0x81}, {0x8A, 0x160}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90},
                     {0x93, 0x201C}, {0x9D, 0x9D}, {0x9F, 0x178}, {0xD1, 0xD1}, {0xF1, 0xF1}, {0x00, 0x00}};
  for (const auto& c : cases) EXPECT_EQ(Cp1252ToCodePoint(c.byte), c.code_point) << int(c.byte);
}

TEST(Layouts, FieldsFollowOneAnotherWithTheirWidths) {
  struct {
    const RecordLayout& layout;
    size_t length;
    std::vector<size_t> widths;
    const char* name_field;
  } const cases[] = {
      {ClienteLayout(), 120, {10, 20, 25, 25, 10, 30}, "Apellido"},
      {ProductoLayout(), 80, {10, 25, 10, 10, 5, 10, 10}, "Detalle"},
      {ProveedorLayout(), 65, {10, 10, 25, 20}, "ApellidoCompania"},
      {VentaLayout(), 50, {10, 10, 10, 10, 10}, nullptr},
      {DetalleVentaLayout(), 27, {10, 10, 7}, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.layout.length, c.length) << c.layout.file_name;
    // Stops the test on a mismatch, since the loop below indexes the fields by the expected
    // widths.
    ASSERT_EQ(c.layout.fields.size(), c.widths.size()) << c.layout.file_name;
    size_t offset = 0;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_EQ(c.layout.fields[i].offset, offset) << c.layout.file_name << " field " << i;
      EXPECT_EQ(c.layout.fields[i].width, c.widths[i]) << c.layout.file_name << " field " << i;
      offset += c.widths[i];
    }
    EXPECT_EQ(offset, c.length);
    if (c.name_field) {
      EXPECT_STREQ(c.layout.fields[c.layout.name_field].name, c.name_field);
      EXPECT_EQ(c.layout.fields[c.layout.name_field].width, 25u);
    }
  }
}

// Code picks a field by its name: each name gives its own field, and a name that the
// record lacks is a slip found at once.
TEST(Layouts, EveryFieldIsFoundByItsName) {
  for (const RecordLayout* layout : DataFileLayouts()) {
    for (size_t i = 0; i < layout->fields.size(); ++i) {
      // This also rules out a name used twice in one record, since one name cannot give two
      // indexes.
      EXPECT_EQ(FieldIndex(*layout, layout->fields[i].name), i) << layout->file_name << " " << layout->fields[i].name;
    }
    EXPECT_THROW(FieldIndex(*layout, "Telefono2"), std::invalid_argument) << layout->file_name;
  }
  EXPECT_EQ(FieldIndex(ProductoLayout(), "StockMinimo"), 4u);
  EXPECT_THROW(FieldIndex(ClienteLayout(), "apellido"), std::invalid_argument);
}

TEST(Layouts, TheCatalogsAreTheFilesThatAWindowListsWhole) {
  std::vector<std::string> catalogs;
  for (const RecordLayout* layout : DataFileLayouts()) {
    if (IsCatalog(*layout)) catalogs.push_back(layout->file_name);
  }
  EXPECT_EQ(catalogs, (std::vector<std::string>{"clientes.dat", "productos.dat", "proveedores.dat"}));
}

TEST(Layouts, GenericFieldAccessMatchesTheRecordStructure) {
  RegistroProducto producto;
  // The span is a view of producto, not a copy: what is assigned through it shows in the members,
  // and the later change to Precio shows in the span. Field 4 is 5 wide, so "123456" loses its 6.
  std::span<uint8_t> bytes = RecordBytes(producto);
  AssignField(ProductoLayout(), bytes, 4, "123456");
  AssignField(ProductoLayout(), bytes, 1, "Vacuna");
  EXPECT_EQ(producto.StockMinimo.Text(), "12345");
  EXPECT_EQ(producto.Detalle.Trimmed(), "Vacuna");
  producto.Precio.Assign("12.5");
  EXPECT_EQ(FieldText(ProductoLayout(), bytes, 2), "12.5      ");
}

}  // namespace
}  // namespace storage
