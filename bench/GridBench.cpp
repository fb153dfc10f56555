// The grid's cost at scale: one full repaint and one Page Down with 1M
// records against the same with 1k, measured interleaved in one run. The
// grid reads only the records in its window, so the ratio should stay near
// 1 (at most 1.2). Run: grid_bench [records, default 1000000]
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "controls/Application.h"
#include "controls/Form.h"
#include "db/ClientDataSet.h"
#include "db/DataSource.h"
#include "engine/PacketWriter.h"
#include "grids/DBGrid.h"
#include "tools/SampleData.h"
#include "widgetset/qt/QtWidgetSet.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
  TForm* Form = nullptr;
  TClientDataSet* Table = nullptr;
  TDBGrid* Grid = nullptr;
};

Subject MakeSubject(uint32_t records, const std::string& path) {
  {
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = engine::WriteBinaryPacket(tools::GenerateSampleData(records, 1));
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  Subject s;
  Application->CreateForm(s.Form);
  s.Form->SetBounds(0, 0, 696, 480);
  s.Table = new TClientDataSet(s.Form);
  auto* source = new TDataSource(s.Form);
  source->SetDataSet(s.Table);
  s.Grid = new TDBGrid(s.Form);
  s.Grid->SetParent(s.Form);
  s.Grid->SetAlign(alClient);
  s.Grid->SetDataSource(source);
  s.Table->LoadFromFile(path);
  s.Form->Show();
  QApplication::processEvents();
  std::remove(path.c_str());
  return s;
}

// One repaint of the whole grid, then Page Down and the repaint it asks for.
double FrameAndPageDown(Subject& s) {
  auto* box = dynamic_cast<QWidget*>(s.Grid->Native());
  QWidget* view = box->findChild<QWidget*>("qt_scrollarea_viewport");
  if (s.Table->RecNo() + 2 * s.Grid->Geometry().DataRowCount() > s.Table->RecordCount()) s.Table->First();
  view->repaint();
  const auto start = Clock::now();
  view->repaint();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  view->repaint();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t large = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  auto installation = InstallQtWidgetSet(qtArgc, argv);
  const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  Subject small = MakeSubject(1000, dir + "/quillmark-grid-bench-small.cds");
  Subject big = MakeSubject(large, dir + "/quillmark-grid-bench-large.cds");

  std::vector<double> smallTimes, bigTimes;
  for (int i = 0; i < 300; ++i) {
    // Interleaved, so that whatever else the machine does falls on both.
    smallTimes.push_back(FrameAndPageDown(small));
    bigTimes.push_back(FrameAndPageDown(big));
  }
  const double bestRatio = *std::min_element(bigTimes.begin(), bigTimes.end()) /
                           *std::min_element(smallTimes.begin(), smallTimes.end());
  const double medianRatio = Median(bigTimes) / Median(smallTimes);
  std::printf("grid frame + Page Down, %u records / 1000 records: best %.2f, median %.2f (target <= 1.2)\n",
              large, bestRatio, medianRatio);
  std::printf("  1000 records: median %.0f us; %u records: median %.0f us\n", Median(smallTimes), large,
              Median(bigTimes));
  return 0;
}
