// The canvas's font: made by the widget set once per change of face, size
// or style and reused for measuring and drawing, measuring and drawing as
// the font descriptions did.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>

#include "QtTestSupport.h"
#include "controls/Canvas.h"
#include "widgetset/qt/QtCanvas.h"
#include "widgetset/qt/QtText.h"

namespace {

const char* const Chinese = "\xA4\xA4\xA4\xE5";  // two characters in code page 950

TEST(CanvasFontTest, IsMadeAgainOnlyWhenFaceSizeOrStyleChange) {
  TCanvas canvas;
  TFont& font = canvas.Font();
  // Each step names the font the canvas then has: a letter per font made,
  // in order, so a font found again shows its earlier letter.
  struct TStep {
    const char* Name;
    std::function<void()> Change;
  };
  TFont first;
  first.Assign(font);
  TFont boldTwenty;
  boldTwenty.Assign(font);
  boldTwenty.SetHeight(-20);
  boldTwenty.SetStyle(TFontStyles{fsBold});
  const std::vector<TStep> steps = {
      {"first use", [] {}},
      {"colour", [&] { font.SetColor(clRed); }},
      {"an equal font assigned", [&] { font.Assign(first); }},
      {"height", [&] { font.SetHeight(-20); }},
      {"bold", [&] { font.SetStyle(TFontStyles{fsBold}); }},
      {"regular again", [&] { font.SetStyle({}); }},
      {"the first font assigned", [&] { font.Assign(first); }},
      {"face", [&] { font.SetName("Courier New"); }},
      {"size", [&] { font.SetSize(12); }},
      {"the bold one assigned, after four others", [&] { font.Assign(boldTwenty); }},
  };
  // Held, so that no font made later takes the place of a freed one.
  std::map<std::shared_ptr<TNativeFont>, char> letters;
  std::string trace;
  for (const TStep& step : steps) {
    step.Change();
    const std::shared_ptr<TNativeFont> made = canvas.NativeFont();
    ASSERT_NE(made, nullptr) << step.Name;
    EXPECT_EQ(made->Desc(), FontDescOf(font)) << step.Name;
    EXPECT_EQ(canvas.NativeFont(), made) << step.Name << ": asked twice";
    if (!letters.count(made)) {
      const char next = static_cast<char>('A' + letters.size());
      letters[made] = next;
    }
    trace += letters[made];
  }
  // Four are kept: the bold one (C) was dropped and is made anew (F).
  EXPECT_EQ(trace, "AAABCBADEF");
}

TEST(CanvasFontTest, MeasuresAsTheWidgetSetMeasuresTheFontDescription) {
  struct TRow {
    const char* Name;
    int Height;
    TFontStyles Style;
    const char* Text;
  };
  const TRow rows[] = {
      {"plain", -11, {}, "0123456789"},
      {"bold", -11, TFontStyles{fsBold}, "WWWW"},
      {"large italic", -24, TFontStyles{fsItalic}, "Quillmark"},
      {"double-byte text", -16, {}, Chinese},
      {"empty text", -11, {}, ""},
  };
  for (const TRow& row : rows) {
    TCanvas canvas;
    canvas.Font().SetHeight(row.Height);
    canvas.Font().SetStyle(row.Style);
    const TFontDesc desc = FontDescOf(canvas.Font());
    EXPECT_EQ(canvas.TextWidth(row.Text), QtWidgetSet().TextWidth(desc, row.Text)) << row.Name;
    EXPECT_EQ(canvas.TextHeight(row.Text), QtWidgetSet().FontMetrics(desc).Height) << row.Name;
  }
}

// What a canvas draws into an image, through the font made once, or
// straight through the painter.
QImage Draw(const std::function<void(TNativeCanvas&, QPainter&)>& paint) {
  QImage image(160, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TQtCanvas canvas(painter, Bounds(0, 0, 160, 60));
  paint(canvas, painter);
  return image;
}

QImage Draw(const std::function<void(TNativeCanvas&)>& paint) {
  return Draw([&](TNativeCanvas& canvas, QPainter&) { paint(canvas); });
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Text as Qt draws it from the font's description, with its top-left
// corner at x, y, cut at both rectangles; the clip is the canvas's again
// afterwards.
void DrawDescribed(QPainter& painter, const TRect& canvasClip, int x, int y, const char* text,
                   const TFontDesc& desc, const TRect& textClip) {
  const QFont font = ToQFont(desc);
  painter.setClipRect(ToQRect(canvasClip).intersected(ToQRect(textClip)));
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(x, y + QFontMetrics(font).ascent(), ToQString(text));
  painter.setClipRect(ToQRect(canvasClip));
}

int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y).lightness() < 128;
  return inked;
}

TEST(CanvasFontTest, DrawsTheSamePixelsAsTheFontDescription) {
  struct TRow {
    const char* Name;
    TFontStyles Style;
    const char* Text;
    TRect CanvasClip;
    TRect TextClip;
  };
  const TRow rows[] = {
      {"plain", {}, "Barcode 4711", Bounds(0, 0, 160, 60), Bounds(0, 0, 160, 60)},
      {"bold double-byte", TFontStyles{fsBold}, Chinese, Bounds(0, 0, 160, 60), Bounds(0, 0, 160, 60)},
      {"markup is text", {}, "<b>4711</b>", Bounds(0, 0, 160, 60), Bounds(0, 0, 160, 60)},
      {"cut by the text's rectangle", {}, "WWWWWWWWWW", Bounds(0, 0, 160, 60), Bounds(5, 12, 30, 8)},
      {"cut by the canvas", {}, "WWWWWWWWWW", Bounds(10, 0, 40, 60), Bounds(0, 0, 160, 60)},
  };
  for (const TRow& row : rows) {
    TCanvas canvas;
    canvas.Font().SetHeight(-20);
    canvas.Font().SetStyle(row.Style);
    const TFontDesc desc = FontDescOf(canvas.Font());
    const TNativeFont& made = *canvas.NativeFont();
    const QImage described = Draw([&](TNativeCanvas& c, QPainter& painter) {
      c.SetClipRect(row.CanvasClip);
      DrawDescribed(painter, row.CanvasClip, 4, 10, row.Text, desc, row.TextClip);
    });
    const QImage kept = Draw([&](TNativeCanvas& c) {
      c.SetClipRect(row.CanvasClip);
      c.TextOut(4, 10, row.Text, made, RGB(0, 0, 0), row.TextClip);
      // Whatever is drawn next is cut at the canvas's clip only.
      c.FillRect(Bounds(0, 50, 160, 10), RGB(0, 0, 0));
    });
    const QImage describedThenFilled = Draw([&](TNativeCanvas& c, QPainter& painter) {
      c.SetClipRect(row.CanvasClip);
      DrawDescribed(painter, row.CanvasClip, 4, 10, row.Text, desc, row.TextClip);
      c.FillRect(Bounds(0, 50, 160, 10), RGB(0, 0, 0));
    });
    EXPECT_GT(InkedPixels(described), 0) << row.Name;
    EXPECT_TRUE(kept == describedThenFilled) << row.Name;
  }
}

TEST(CanvasFontTest, TextOutFillsTheTextsBoxWithTheBrush) {
  TCanvas canvas;
  canvas.Font().SetHeight(-20);
  canvas.Font().SetColor(clWhite);
  canvas.Brush.Color = clBlue;
  const int width = canvas.TextWidth("Quillmark");
  const int height = canvas.TextHeight("Quillmark");
  const QImage image = Draw([&](TNativeCanvas& c) {
    canvas.Attach(&c);
    canvas.TextOut(10, 5, "Quillmark");
    canvas.Attach(nullptr);
  });
  EXPECT_EQ(image.pixelColor(10, 5), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(10 + width - 1, 5 + height - 1), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(10 + width, 5), QColor(255, 255, 255)) << "right of the box";
  EXPECT_EQ(image.pixelColor(10, 5 + height), QColor(255, 255, 255)) << "below the box";
}

}  // namespace
