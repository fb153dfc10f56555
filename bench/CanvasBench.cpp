// Drawing a screenful of grid cells through the canvas, as a ratio against
// the way every text used to be drawn, measured in the same run:
//   500 cell texts through the canvas and its kept font / the same texts
//   measured and drawn from the font's description each time (what
//   TextOut did before the canvas kept the widget set's font)
// once for a repaint of the same cells, once for texts never drawn before
// (scrolling to new records). Both draw into an offscreen image through the
// Qt widget set's canvas.
// Run: canvas_bench [google benchmark flags]
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "controls/Canvas.h"
#include "widgetset/qt/QtCanvas.h"
#include "widgetset/qt/QtText.h"
#include "widgetset/qt/QtWidgetSet.h"

namespace {

constexpr int Columns = 10, Rows = 50, CellWidth = 96, CellHeight = 18;

struct TCell {
  int X, Y;
  std::string Text;
};

// The text a cell shows in the given paint: the same each time, or one no
// paint showed before.
const std::string& TextOf(const TCell& cell, bool newTexts, int64_t paint, std::string& buffer) {
  if (!newTexts) return cell.Text;
  buffer = cell.Text;
  buffer += std::to_string(paint);
  return buffer;
}

// Barcodes, product names (half of them in code page 950), quantities and
// dates, as a record grid shows them.
std::vector<TCell> Cells() {
  const char* const products[] = {"\xA5\xD6\xA8\xFD", "Green tea 330ml", "\xA5\xD5\xC0\xB9\xA5\xA2", "Rice 2kg"};
  std::vector<TCell> cells;
  for (int row = 0; row < Rows; ++row)
    for (int column = 0; column < Columns; ++column) {
      std::string text;
      switch (column % 4) {
        case 0: text = "47110" + std::to_string(1000000 + row * 37 + column); break;
        case 1: text = products[(row + column) % 4]; break;
        case 2: text = std::to_string(row * 13 % 97); break;
        default: text = "2024/0" + std::to_string(1 + row % 9) + "/1" + std::to_string(row % 10) + " 10:2" + std::to_string(column % 10); break;
      }
      cells.push_back({column * CellWidth + 2, row * CellHeight + 2, text});
    }
  return cells;
}

const std::vector<TCell>& TheCells() {
  static const std::vector<TCell> cells = Cells();
  return cells;
}

QImage& Image() {
  static QImage image(Columns * CellWidth, Rows * CellHeight, QImage::Format_RGB32);
  return image;
}

TFont& CellFont() {
  static TFont font;
  return font;
}

// How the Qt canvas drew a text from a font's description: the font built
// again, the text converted and drawn at its ascent, cut at `clip` inside
// the canvas's clip rectangle `canvasClip`.
void DrawDescribed(QPainter& painter, const TRect& canvasClip, int x, int y, std::string_view text,
                   const TFontDesc& desc, TColorRef color, const TRect& clip) {
  const TRect area = Rect(std::max(clip.Left, canvasClip.Left), std::max(clip.Top, canvasClip.Top),
                          std::min(clip.Right, canvasClip.Right), std::min(clip.Bottom, canvasClip.Bottom));
  if (area.IsEmpty() || text.empty()) return;
  const QFont font = ToQFont(desc);
  if (area != canvasClip) painter.setClipRect(area.Left, area.Top, area.Width(), area.Height());
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  painter.drawText(x, y + QFontMetrics(font).ascent(), ToQString(text));
  if (area != canvasClip) painter.setClipRect(canvasClip.Left, canvasClip.Top, canvasClip.Width(), canvasClip.Height());
}

// What TCanvas::TextOut did for every text: measure width and height from
// the description, fill the box, and draw from the description, which
// builds the native font again.
void BM_DescribedTextOut(benchmark::State& state) {
  const bool newTexts = state.range(0) != 0;
  const TFontDesc desc = FontDescOf(CellFont());
  std::string buffer;
  int64_t paint = 0;
  for (auto _ : state) {
    QPainter painter(&Image());
    const TRect whole = Bounds(0, 0, Image().width(), Image().height());
    TQtCanvas native(painter, whole);
    for (const TCell& cell : TheCells()) {
      const std::string& text = TextOf(cell, newTexts, paint, buffer);
      const TRect box = Bounds(cell.X, cell.Y, WidgetSet().TextWidth(desc, text), WidgetSet().FontMetrics(desc).Height);
      native.FillRect(box, RGB(255, 255, 255));
      DrawDescribed(painter, whole, cell.X, cell.Y, text, desc, RGB(0, 0, 0), box);
    }
    ++paint;
  }
  state.SetItemsProcessed(state.iterations() * int64_t(TheCells().size()));
}

void BM_CanvasTextOut(benchmark::State& state) {
  const bool newTexts = state.range(0) != 0;
  TCanvas canvas;
  canvas.Font().Assign(CellFont());
  canvas.Brush.Color = clWhite;
  std::string buffer;
  int64_t paint = 0;
  for (auto _ : state) {
    QPainter painter(&Image());
    TQtCanvas native(painter, Bounds(0, 0, Image().width(), Image().height()));
    canvas.Attach(&native);
    for (const TCell& cell : TheCells()) canvas.TextOut(cell.X, cell.Y, TextOf(cell, newTexts, paint, buffer));
    canvas.Attach(nullptr);
    ++paint;
  }
  state.SetItemsProcessed(state.iterations() * int64_t(TheCells().size()));
}

// Keeps the fastest repetition of each benchmark.
class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.cpu_accumulated_time / double(run.iterations);
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      auto it = Best.find(name);
      if (it == Best.end() || seconds < it->second) Best[name] = seconds;
    }
  }
  std::map<std::string, double> Best;
};

}  // namespace

int main(int argc, char** argv) {
  // Fonts and painting need a GUI application, not a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  auto installation = InstallQtWidgetSet(qtArgc, argv);
  Image().fill(Qt::white);

  for (auto* b : {benchmark::RegisterBenchmark("DescribedTextOut", BM_DescribedTextOut),
                  benchmark::RegisterBenchmark("CanvasTextOut", BM_CanvasTextOut)})
    b->ArgName("newTexts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& b = reporter.Best;
  std::printf("\nRatios against the baseline of this run (%zu cell texts a paint):\n", TheCells().size());
  for (const char* args : {"newTexts:0", "newTexts:1"}) {
    const std::string kept = std::string("CanvasTextOut/") + args, described = std::string("DescribedTextOut/") + args;
    if (!b.count(kept) || !b.count(described)) continue;
    std::printf("  %-58s %7.2f\n",
                args == std::string("newTexts:0") ? "kept font / described, the same cells repainted"
                                                  : "kept font / described, new texts every paint",
                b.at(kept) / b.at(described));
  }
  return 0;
}
