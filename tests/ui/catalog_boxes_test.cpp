// Rules that hold for every box of the catalog windows, checked on the windows as
// built: Text1(i) edits field i of the catalog's record, a label stands beside it and
// names it as the design does, and it takes as many characters as that field keeps,
// save for the boxes whose design lets them take more.

#include <gtest/gtest.h>

#include <string>

#include "support/record_builder.h"
#include "tests/ui/ui_test_support.h"

namespace {

using testing_support::ControlOf;
using testing_support::DesignedControl;
using ui_testing::DesignFunction;
using ui_testing::DesignOf;

// The label standing nearest above the box, over some of its width; null when none does.
const ui::QtLabel* LabelAbove(const ui::BuiltWindow& window, const QWidget& box) {
  const ui::QtLabel* nearest = nullptr;
  for (const ui::QtLabel* label : window.findChildren<ui::QtLabel*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = label->geometry();
    const bool over =
        r.top() < box.geometry().top() && r.left() <= box.geometry().right() && box.geometry().left() <= r.right();
    if (over && (nearest == nullptr || r.top() > nearest->geometry().top())) nearest = label;
  }
  return nearest;
}

class CatalogBoxTest : public testing::TestWithParam<DesignFunction> {
 protected:
  const storage::RecordLayout& record() const { return testing_support::LayoutOfFile(DesignOf(GetParam()).data_file); }
};

TEST_P(CatalogBoxTest, OneBoxForEachFieldOfTheRecord) {
  ui::BuiltWindow window(GetParam()());
  EXPECT_EQ(window.findChildren<ui::QtTextBox*>(Qt::FindDirectChildrenOnly).size(),
            static_cast<qsizetype>(record().fields.size()));
  for (size_t i = 0; i < record().fields.size(); ++i) {
    EXPECT_NO_THROW(window.TextBox("Text1", static_cast<int>(i))) << record().fields[i].name;
  }
}

TEST_P(CatalogBoxTest, BesideEachBoxStandsTheLabelThatNamesItsField) {
  ui::BuiltWindow window(GetParam()());
  for (const ui::QtTextBox* box : window.findChildren<ui::QtTextBox*>(Qt::FindDirectChildrenOnly)) {
    const std::string name = box->objectName().toStdString();
    const DesignedControl& designed = ControlOf(DesignOf(GetParam()), name);
    ASSERT_FALSE(designed.label.empty()) << name;
    const ui::QtLabel* label = LabelAbove(window, *box);
    ASSERT_NE(label, nullptr) << name << " has no label beside it";
    EXPECT_EQ(label->text().toStdString(), ControlOf(DesignOf(GetParam()), designed.label).caption) << name;
  }
}

TEST_P(CatalogBoxTest, EachBoxTakesAsManyCharactersAsItsFieldKeeps) {
  ui::BuiltWindow window(GetParam()());
  for (const ui::QtTextBox* box : window.findChildren<ui::QtTextBox*>(Qt::FindDirectChildrenOnly)) {
    const std::string name = box->objectName().toStdString();
    const DesignedControl& designed = ControlOf(DesignOf(GetParam()), name);
    ASSERT_GE(designed.field, 0) << name;
    const int width = static_cast<int>(record().fields[static_cast<size_t>(designed.field)].width);
    const int expected = designed.max_length > 0 ? designed.max_length : width;
    EXPECT_EQ(box->maxLength(), expected)
        << name << ", field " << record().fields[static_cast<size_t>(designed.field)].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, CatalogBoxTest, testing::ValuesIn(ui_testing::CatalogDesigns()),
                         ui_testing::DesignName);

TEST(SalesBoxTest, QuantityBoxesHaveNoLimitOfTheirOwn) {
  constexpr int kQtLimit = 32767;  // a box without a limit of its own
  ui::BuiltWindow window(ui::VentasDesign());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(window.TextBox("txtCantidad", i).maxLength(), kQtLimit) << i;
}

}  // namespace
