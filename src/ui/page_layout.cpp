#include "ui/page_layout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

#include "messages/invoice_texts.h"
#include "ui/application_font.h"

namespace ui {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;

// The measures of a kind of page: type in points, spaces in millimetres.
struct Style {
  double body_pt;
  double title_pt;
  double page_number_pt;
  double part_gap_mm;  // between the header, the title, the facts, a table, the totals
  double row_gap_mm;   // between two rows of a table
  double column_gap_mm;
  double least_text_column_mm;                  // narrower than this, a table's rows are set as "column: value" lines
  double left_mm, top_mm, right_mm, bottom_mm;  // the margins, where the printer allows them
  bool roll;
};

constexpr Style kA4Style{10, 16, 8, 5, 0.8, 4, 25, 18, 15, 18, 15, false};
constexpr Style kA5Style{9, 13, 7.5, 4, 0.6, 3, 20, 12, 10, 12, 10, false};
// 72 mm of print across an 80 mm roll, as most of its printers give; room at the end
// to tear it off.
constexpr Style kRollStyle{8, 10, 7, 3, 0.6, 1.5, 14, 4, 4, 4, 10, true};
constexpr double kRulePt = 0.5;

// Narrower than an A5 sheet, wider than any roll (57, 76, 80 and 82.5 mm).
constexpr double kRollWidestMm = 100;
constexpr double kA5WidestMm = 180;

const Style& StyleFor(const QPageSize& size, QPageLayout::Orientation orientation) {
  QSizeF mm = size.size(QPageSize::Millimeter);
  if (orientation == QPageLayout::Landscape) mm.transpose();
  if (mm.width() < kRollWidestMm) return kRollStyle;
  return mm.width() < kA5WidestMm ? kA5Style : kA4Style;
}

const Style& StyleFor(const QPageLayout& layout) { return StyleFor(layout.pageSize(), layout.orientation()); }

// A page of that size with the margins of its style, or the printer's least where
// they are wider.
QPageLayout WithStyleMargins(const QPageSize& size, QPageLayout::Orientation orientation, QMarginsF least_mm) {
  const Style& style = StyleFor(size, orientation);
  const QMarginsF margins(std::max(style.left_mm, least_mm.left()), std::max(style.top_mm, least_mm.top()),
                          std::max(style.right_mm, least_mm.right()), std::max(style.bottom_mm, least_mm.bottom()));
  return QPageLayout(size, orientation, margins, QPageLayout::Millimeter, least_mm);
}

QMarginsF LeastMarginsMm(const QPageLayout& layout) {
  QPageLayout mm = layout;
  mm.setUnits(QPageLayout::Millimeter);
  return mm.minimumMargins();
}

// A line end inside a text breaks its line there.
QString Q(const std::string& text) {
  QString q = QString::fromStdString(text);
  q.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  q.replace(QLatin1Char('\n'), QChar::LineSeparator);
  q.replace(QLatin1Char('\r'), QChar::LineSeparator);
  return q;
}

// A strip of the page across its width: lines and rules placed from its top. The
// document's header, title, facts, tables and totals are made of strips, which the pages take in
// their order.
struct Strip {
  std::vector<PlacedLine> lines;
  std::vector<PlacedRule> rules;
  double height = 0;
  double space_before = 0;  // left out at the top of a page
  bool keep_with_next = false;
  int repeated_header = -1;  // the strip of column titles that a new page starts this one with
};

class Composer {
 public:
  Composer(QPaintDevice& device, double width, const Style& style)
      : device_(device),
        width_(width),
        style_(style),
        body_(PageFont(style.body_pt)),
        title_(PageFont(style.title_pt)) {}

  // Millimetres in the device's pixels, down and across (a printer's may differ).
  double Px(double mm) const { return mm * device_.logicalDpiY() / kMmPerInch; }
  double PxAcross(double mm) const { return mm * device_.logicalDpiX() / kMmPerInch; }

  // `text` wrapped to `width`, each line as tall as the font's line spacing.
  std::shared_ptr<QTextLayout> SetText(const QString& text, const QFont& font, double width,
                                       Qt::Alignment alignment) const {
    auto layout = std::make_shared<QTextLayout>(text, font, &device_);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A tab of a header line as wide as eight spaces, as a plain text editor shows it.
    option.setTabStopDistance(8 * QFontMetricsF(font, &device_).horizontalAdvance(QLatin1Char(' ')));
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLeadingIncluded(true);
      line.setLineWidth(std::max(width, 1.0));
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    return layout;
  }

  // Adds a text at (x, y) of the strip, which grows to hold it; gives its height.
  double Put(Strip& strip, const QString& text, const QFont& font, double x, double y, double width,
             Qt::Alignment alignment = Qt::AlignLeft) const {
    std::shared_ptr<QTextLayout> layout = SetText(text, font, width, alignment);
    for (int i = 0; i < layout->lineCount(); ++i) strip.lines.push_back({layout, i, QPointF(x, y)});
    const double height = layout->boundingRect().height();
    strip.height = std::max(strip.height, y + height);
    return height;
  }

  // With a hair to spare: a line exactly as wide as its text may wrap the last letter.
  double NaturalWidth(const QString& text, const QFont& font) const {
    return QFontMetricsF(font, &device_).horizontalAdvance(text) + PxAcross(0.05);
  }

  // The widest word of a text: what a column must give it so that no word is broken.
  double WidestWord(const QString& text, const QFont& font) const {
    double widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      widest = std::max(widest, NaturalWidth(word, font));
    }
    return widest;
  }

  std::vector<Strip> Compose(const controls::PrintDocument& document) {
    for (const std::string& line : document.header) {
      Strip strip;
      Put(strip, Q(line), body_, 0, 0, width_);
      Add(std::move(strip));
    }
    if (!document.title.empty()) {
      Strip strip;
      strip.keep_with_next = true;
      Put(strip, Q(document.title), title_, 0, 0, width_);
      Add(std::move(strip), Px(style_.part_gap_mm));
    }
    AddFacts(document.facts);
    for (const controls::PrintTable& table : document.tables) AddTable(table);
    AddTotals(document.totals);
    for (size_t i = 0; i < document.notes.size(); ++i) {
      Strip strip;
      Put(strip, Q(document.notes[i]), body_, 0, 0, width_);
      Add(std::move(strip), i == 0 ? Px(style_.part_gap_mm) : 0);
    }
    return std::move(strips_);
  }

 private:
  void Add(Strip strip, double space_before = 0) {
    // The first strip of the page needs no space above it.
    strip.space_before = strips_.empty() ? 0 : space_before;
    strips_.push_back(std::move(strip));
  }

  static QString WithColon(const std::string& label) {
    QString text = Q(label);
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(':'))) text += QLatin1Char(':');
    return text;
  }

  // Label and value side by side, the labels in a column as wide as the widest of them
  // (up to two fifths of the width, where a longer one wraps).
  void AddFacts(const std::vector<std::pair<std::string, std::string>>& facts) {
    double label_width = 0;
    for (const auto& fact : facts) label_width = std::max(label_width, NaturalWidth(WithColon(fact.first), body_));
    label_width = std::min(label_width, width_ * 0.4);
    const double gap = PxAcross(style_.column_gap_mm);
    for (size_t i = 0; i < facts.size(); ++i) {
      Strip strip;
      Put(strip, WithColon(facts[i].first), body_, 0, 0, label_width);
      Put(strip, Q(facts[i].second), body_, label_width + gap, 0, width_ - label_width - gap);
      Add(std::move(strip), i == 0 ? Px(style_.part_gap_mm) : 0);
    }
  }

  struct Columns {
    std::vector<double> x;
    std::vector<double> width;
    bool stacked = false;  // too narrow for the columns side by side
  };

  // Each column as wide as its widest text, where the width allows; else the numbers
  // keep theirs (their titles wrapping at the spaces) and the texts share what is left,
  // each up to what it needs, the widest wrapping. Where that would leave a text
  // narrower than both its need and the style's least, the table is stacked.
  Columns PlanColumns(const controls::PrintTable& table) const {
    const size_t n = table.columns.size();
    Columns plan;
    std::vector<double> cells(n, 0);
    std::vector<double> titles(n, 0);
    for (size_t c = 0; c < n; ++c) {
      const QString title = Q(table.columns[c].title);
      titles[c] = table.columns[c].numeric ? WidestWord(title, body_) : NaturalWidth(title, body_);
      cells[c] = NaturalWidth(title, body_);
      for (const auto& row : table.rows) {
        if (c < row.size()) cells[c] = std::max(cells[c], NaturalWidth(Q(row[c]), body_));
      }
    }
    const double gaps = n > 1 ? static_cast<double>(n - 1) * PxAcross(style_.column_gap_mm) : 0;
    const double available = width_ - gaps;
    std::vector<size_t> texts;
    for (size_t c = 0; c < n; ++c) {
      if (!table.columns[c].numeric) texts.push_back(c);
    }
    plan.width = cells;
    const double wanted = std::accumulate(cells.begin(), cells.end(), 0.0);
    if (wanted <= available) {
      // The room left goes to the texts, so that the numbers stand at the right edge.
      double text_wanted = 0;
      for (size_t c : texts) text_wanted += cells[c];
      const double room = available - wanted;
      for (size_t c : texts) {
        plan.width[c] += text_wanted > 0 ? room * cells[c] / text_wanted : room / static_cast<double>(texts.size());
      }
    } else {
      double left = available;
      for (size_t c = 0; c < n; ++c) {
        if (!table.columns[c].numeric) continue;
        // A number's own width, less what its title could give by wrapping.
        double number = 0;
        for (const auto& row : table.rows) {
          if (c < row.size()) number = std::max(number, NaturalWidth(Q(row[c]), body_));
        }
        plan.width[c] = std::max(number, titles[c]);
        left -= plan.width[c];
      }
      // The narrow texts keep their width; the others share the rest equally.
      std::vector<size_t> by_width = texts;
      std::sort(by_width.begin(), by_width.end(), [&](size_t a, size_t b) { return cells[a] < cells[b]; });
      size_t remaining = by_width.size();
      for (size_t c : by_width) {
        const double share = std::max(left, 0.0) / static_cast<double>(remaining);
        plan.width[c] = std::min(cells[c], share);
        left -= plan.width[c];
        --remaining;
        if (plan.width[c] < std::min(cells[c], PxAcross(style_.least_text_column_mm))) plan.stacked = true;
      }
      if (left < 0) plan.stacked = true;
      if (plan.stacked) return plan;
    }
    double x = 0;
    for (size_t c = 0; c < n; ++c) {
      plan.x.push_back(x);
      x += plan.width[c] + PxAcross(style_.column_gap_mm);
    }
    return plan;
  }

  PlacedRule Rule(double y) const { return {y, 0, width_}; }

  void AddTable(const controls::PrintTable& table) {
    const double part_gap = Px(style_.part_gap_mm);
    const double row_gap = Px(style_.row_gap_mm);
    bool first = true;
    if (!table.title.empty()) {
      Strip strip;
      strip.keep_with_next = true;
      Put(strip, Q(table.title), body_, 0, 0, width_);
      Add(std::move(strip), part_gap);
      first = false;
    }
    const Columns plan = PlanColumns(table);
    const double first_gap = first ? part_gap : row_gap;
    if (plan.stacked) {
      for (size_t r = 0; r < table.rows.size(); ++r) {
        Strip strip;
        double y = 0;
        for (size_t c = 0; c < table.columns.size(); ++c) {
          const std::string value = c < table.rows[r].size() ? table.rows[r][c] : std::string();
          y += Put(strip, WithColon(table.columns[c].title) + QLatin1Char(' ') + Q(value), body_, 0, y, width_);
        }
        strip.height += row_gap;
        strip.rules.push_back(Rule(strip.height));
        Add(std::move(strip), r == 0 ? first_gap : row_gap);
      }
      return;
    }
    auto alignment = [&](size_t c) { return table.columns[c].numeric ? Qt::AlignRight : Qt::AlignLeft; };
    Strip titles;
    titles.keep_with_next = true;
    for (size_t c = 0; c < table.columns.size(); ++c) {
      Put(titles, Q(table.columns[c].title), body_, plan.x[c], 0, plan.width[c], alignment(c));
    }
    titles.height += row_gap;
    titles.rules.push_back(Rule(titles.height));
    Add(titles, first_gap);
    const int header = static_cast<int>(strips_.size()) - 1;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      Strip strip;
      strip.repeated_header = header;
      for (size_t c = 0; c < table.columns.size() && c < table.rows[r].size(); ++c) {
        Put(strip, Q(table.rows[r][c]), body_, plan.x[c], 0, plan.width[c], alignment(c));
      }
      if (r + 1 == table.rows.size()) {
        strip.height += row_gap;
        strip.rules.push_back(Rule(strip.height));
      }
      Add(std::move(strip), row_gap);
    }
  }

  // On a sheet the totals stand at the right, labels before values; on a roll each
  // takes the whole width, the label at the left and the value at the right.
  void AddTotals(const std::vector<std::pair<std::string, std::string>>& totals) {
    double value_width = 0;
    double label_width = 0;
    for (const auto& total : totals) {
      value_width = std::max(value_width, NaturalWidth(Q(total.second), body_));
      label_width = std::max(label_width, NaturalWidth(Q(total.first), body_));
    }
    const double gap = PxAcross(style_.column_gap_mm);
    value_width = std::min(value_width, width_ / 2);
    label_width = style_.roll ? width_ - value_width - gap : std::min(label_width, width_ - value_width - gap);
    const double label_x = width_ - value_width - gap - label_width;
    for (size_t i = 0; i < totals.size(); ++i) {
      Strip strip;
      Put(strip, Q(totals[i].first), body_, label_x, 0, label_width, style_.roll ? Qt::AlignLeft : Qt::AlignRight);
      Put(strip, Q(totals[i].second), body_, width_ - value_width, 0, value_width, Qt::AlignRight);
      Add(std::move(strip), i == 0 ? Px(style_.part_gap_mm) : Px(style_.row_gap_mm));
    }
  }

  QPaintDevice& device_;
  double width_;
  const Style& style_;
  QFont body_;
  QFont title_;
  std::vector<Strip> strips_;
};

// Puts the strips on pages of `height` (0: one page without end), a strip that does not
// fit the rest of a page on the next, after the column titles of its table; a strip
// taller than a page goes on over as many as it needs, between its lines.
class Paginator {
 public:
  Paginator(const std::vector<Strip>& strips, double height)
      : strips_(strips), height_(height > 0 ? height : std::numeric_limits<double>::infinity()) {
    pages_.emplace_back();
  }

  std::vector<LaidOutPage> Run(double* last_height) {
    for (size_t i = 0; i < strips_.size(); ++i) {
      const Strip& strip = strips_[i];
      const double gap = y_ > 0 ? strip.space_before : 0;
      if (y_ > 0 && y_ + gap + KeptHeight(i) > height_) {
        NewPage(strip.repeated_header);
      }
      Place(strip, y_ > 0 ? strip.space_before : 0);
    }
    *last_height = y_;
    return std::move(pages_);
  }

 private:
  // The strip's height and that of the strips it keeps with, as far as they fit a page.
  double KeptHeight(size_t i) const {
    double height = strips_[i].height;
    for (size_t j = i; strips_[j].keep_with_next && j + 1 < strips_.size(); ++j) {
      const double more = strips_[j + 1].space_before + strips_[j + 1].height;
      if (height + more > height_) break;
      height += more;
    }
    return height;
  }

  void NewPage(int repeated_header) {
    pages_.emplace_back();
    y_ = 0;
    if (repeated_header >= 0) Place(strips_[static_cast<size_t>(repeated_header)], 0);
  }

  void Place(const Strip& strip, double gap) {
    double top = y_ + gap;
    double from = 0;  // how far down the strip its lines are placed already
    for (;;) {
      // The lines below `from` that fit the rest of the page, and the first that does not.
      const double room = height_ - top;
      double next = std::numeric_limits<double>::infinity();
      double forced = 0;
      for (const PlacedLine& line : strip.lines) {
        const QRectF box = LineRect(line);
        if (box.top() < from || box.bottom() - from <= room) continue;
        if (box.top() < next) {
          next = box.top();
          forced = box.bottom();
        }
      }
      if (next == std::numeric_limits<double>::infinity()) {
        Copy(strip, from, std::numeric_limits<double>::infinity(), top);
        y_ = top + strip.height - from;
        return;
      }
      // A line taller than a whole page goes on one all the same.
      const double to = next > from ? next : forced;
      Copy(strip, from, to, top);
      from = to;
      NewPage(strip.repeated_header);
      top = y_;
    }
  }

  static QRectF LineRect(const PlacedLine& line) {
    const QTextLine text_line = line.layout->lineAt(line.line);
    return QRectF(line.origin + text_line.position(), QSizeF(text_line.width(), text_line.height()));
  }

  // The strip's lines whose tops lie in [from, to), and its rules there, placed with
  // `from` at `top`.
  void Copy(const Strip& strip, double from, double to, double top) {
    LaidOutPage& page = pages_.back();
    for (const PlacedLine& line : strip.lines) {
      const double line_top = LineRect(line).top();
      if (line_top < from || line_top >= to) continue;
      PlacedLine placed = line;
      placed.origin.ry() += top - from;
      page.lines.push_back(placed);
    }
    for (const PlacedRule& rule : strip.rules) {
      if (rule.y < from || rule.y >= to) continue;
      page.rules.push_back({rule.y + top - from, rule.x1, rule.x2});
    }
  }

  const std::vector<Strip>& strips_;
  double height_;
  std::vector<LaidOutPage> pages_;
  double y_ = 0;
};

}  // namespace

QPageLayout PageLayoutFor(controls::Paper paper) {
  switch (paper) {
    case controls::Paper::kA4:
      return WithStyleMargins(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    case controls::Paper::kA5:
      return WithStyleMargins(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF());
    case controls::Paper::kRoll80mm:
      break;
  }
  return WithStyleMargins(QPageSize(QSizeF(80, 297), QPageSize::Millimeter, QString::fromUtf8(messages::kRollPaperName),
                                    QPageSize::ExactMatch),
                          QPageLayout::Portrait, QMarginsF());
}

QFont PageFont(double point_size) {
  static const QString family = [] {
    for (const FontChoice& choice : ApplicationFontChoices()) {
      if (FirstInstalledFont({&choice, 1}) || LoadBuiltInCopy(choice)) return QString::fromUtf8(choice.family);
    }
    return QApplication::font().family();
  }();
  QFont font(family);
  font.setPointSizeF(point_size);
  return font;
}

QRectF PlacedLine::Box() const { return layout->lineAt(line).naturalTextRect().translated(origin); }

QString PlacedLine::Text() const {
  const QTextLine text_line = layout->lineAt(line);
  return layout->text().mid(text_line.textStart(), text_line.textLength());
}

LaidOutDocument LayOut(const controls::PrintDocument& document, QPaintDevice& device, const QPageLayout& page,
                       double page_height) {
  const Style& style = StyleFor(page);
  const double width = page.paintRectPixels(device.logicalDpiX()).width();
  Composer composer(device, width, style);
  const std::vector<Strip> strips = composer.Compose(document);
  // A sheet keeps a line at its foot for the page's number.
  const QFont number_font = PageFont(style.page_number_pt);
  const double number_height = style.roll || page_height <= 0
                                   ? 0
                                   : QFontMetricsF(number_font, &device).lineSpacing() + composer.Px(style.part_gap_mm);
  LaidOutDocument laid_out;
  laid_out.pages =
      Paginator(strips, page_height > 0 ? std::max(page_height - number_height, 1.0) : 0).Run(&laid_out.content_height);
  const size_t count = laid_out.pages.size();
  if (count < 2 || number_height == 0) return laid_out;
  for (size_t p = 0; p < count; ++p) {
    Strip strip;
    composer.Put(strip, QStringLiteral("Página %1 de %2").arg(p + 1).arg(count), number_font, 0, 0, width,
                 Qt::AlignRight);
    std::vector<PlacedLine>& lines = laid_out.pages[p].lines;
    for (PlacedLine& line : strip.lines) {
      line.origin.ry() += page_height - strip.height;
      lines.push_back(line);
    }
  }
  return laid_out;
}

bool PrintOn(const controls::PrintDocument& document, QPagedPaintDevice& device) {
  // The margins of the paper's kind, whichever paper the device has.
  QPageLayout page = device.pageLayout();
  const QPageLayout styled = WithStyleMargins(page.pageSize(), page.orientation(), LeastMarginsMm(page));
  if (device.setPageLayout(styled)) page = device.pageLayout();
  const int dpi = device.logicalDpiY();
  const double height = page.paintRectPixels(dpi).height();
  LaidOutDocument laid_out;
  if (StyleFor(page).roll) {
    // The page as long as its content, up to the longest that a roll's page is made; a
    // printer that takes no page of that length gets the document on the pages it has.
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    const double longest = (kLongestRollPageMm - margins.top() - margins.bottom()) * dpi / kMmPerInch;
    laid_out = LayOut(document, device, page, 0);
    double length = margins.top() + margins.bottom() + laid_out.content_height / dpi * kMmPerInch + 1;
    if (laid_out.content_height > longest) {
      length = kLongestRollPageMm;
      laid_out = LayOut(document, device, page, longest);
    }
    const QPageLayout fitted(QPageSize(QSizeF(page.fullRect(QPageLayout::Millimeter).width(), length),
                                       QPageSize::Millimeter, page.pageSize().name(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, margins, QPageLayout::Millimeter, LeastMarginsMm(page));
    if (!device.setPageLayout(fitted)) laid_out = LayOut(document, device, page, height);
  } else {
    laid_out = LayOut(document, device, page, height);
  }

  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setPen(QPen(Qt::black, kRulePt * dpi / kPointsPerInch));
  for (size_t p = 0; p < laid_out.pages.size(); ++p) {
    if (p > 0 && !device.newPage()) {
      painter.end();
      return false;
    }
    for (const PlacedLine& line : laid_out.pages[p].lines) line.layout->lineAt(line.line).draw(&painter, line.origin);
    for (const PlacedRule& rule : laid_out.pages[p].rules) painter.drawLine(QLineF(rule.x1, rule.y, rule.x2, rule.y));
  }
  return painter.end();
}

}  // namespace ui
