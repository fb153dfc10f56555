// TAccessibleAnnouncer: the events told for a table, worked out from what
// happened and from the table as it stands.
#include "controls/AccessibleAnnouncer.h"

#include <algorithm>

using TKind = TAccessibleEvent::TKind;

void TAccessibleAnnouncer::SetSource(const TAccessibleTableSource* source) {
  Source_ = source;
  HasAnnounced_ = HasSelected_ = HasNote_ = false;
  FocusedTitle_ = -1;
  HeaderAction_ = false;
  Titles_.clear();
  Sorts_.clear();
  if (Source_ && Watching_) LookAtTitles(nullptr);
}

void TAccessibleAnnouncer::StartWatching() {
  if (Watching_ || !Source_) return;
  Watching_ = true;
  LookAtTitles(nullptr);
}

TAccessibleEvents TAccessibleAnnouncer::TableChanged() {
  TAccessibleEvents events;
  if (!Source_) return events;
  HasNote_ = false;
  if (Watching_) {
    events.push_back({TKind::RowsReset});
    LookAtTitles(&events);
  }
  // After a reset another record may stand in any place: the current cell
  // is told again. Still where the focus was told, it is renamed (a focus
  // told again on the same place is nothing new to a reader); with no
  // current cell left, the focus a cell had is the table's.
  const bool cellHadFocus = HasAnnounced_;
  HasSelected_ = false;
  TPlace current;
  const bool hasCurrent = Current(current);
  if (cellHadFocus && hasCurrent && Focused_ && !HeaderAction_ && current == Announced_) {
    events.push_back({TKind::NameChanged, current.Row, current.Column});
    events.push_back({TKind::Selection, current.Row, current.Column});
    HasSelected_ = true;
    Selected_ = current;
    return events;
  }
  HasAnnounced_ = false;
  TellCurrent(events);
  if (cellHadFocus && Focused_ && !HeaderAction_ && !hasCurrent) events.push_back({TKind::Focus});
  return events;
}

TAccessibleEvents TAccessibleAnnouncer::CurrentCellMoved() {
  TAccessibleEvents events;
  if (Source_) TellCurrent(events);
  return events;
}

TAccessibleEvents TAccessibleAnnouncer::FocusGained() {
  TAccessibleEvents events;
  if (!Source_) return events;
  Focused_ = true;
  HasAnnounced_ = HasNote_ = false;
  // A title acted on keeps the focus until the action ends.
  if (HeaderAction_) return events;
  TPlace current;
  if (!Current(current)) {
    events.push_back({TKind::Focus});
    return events;
  }
  TellCurrent(events);
  return events;
}

TAccessibleEvents TAccessibleAnnouncer::FocusLost() {
  Focused_ = false;
  HasAnnounced_ = HasNote_ = false;
  FocusedTitle_ = -1;
  return {};
}

TAccessibleEvents TAccessibleAnnouncer::HeaderActionBegins(int column) {
  TAccessibleEvents events;
  if (!Source_ || !Focused_ || column < 0 || column >= Source_->AccessibleColumnCount()) return events;
  HeaderAction_ = true;
  FocusedTitle_ = column;
  HasAnnounced_ = HasNote_ = false;
  events.push_back({TKind::Focus, -1, column});
  return events;
}

TAccessibleEvents TAccessibleAnnouncer::HeaderActionEnds() {
  TAccessibleEvents events;
  if (!HeaderAction_) return events;
  HeaderAction_ = false;
  if (Source_ && Focused_) TellCurrent(events);
  return events;
}

TAccessibleEvents TAccessibleAnnouncer::NoteTold(const AnsiString& note) {
  TAccessibleEvents events;
  HasNote_ = false;
  Note_.clear();
  if (!Source_ || !Watching_ || !Focused_ || HeaderAction_ || note.empty()) return events;
  // The focus is on the current cell as last told, or with no cell on the
  // table itself.
  NotePlace_ = HasAnnounced_ ? Announced_ : TPlace{};
  Note_ = note;
  HasNote_ = true;
  events.push_back({TKind::DescriptionChanged, NotePlace_.Row, NotePlace_.Column});
  return events;
}

AnsiString TAccessibleAnnouncer::PlaceNote(int row, int column) const {
  return HasNote_ && NotePlace_ == TPlace{row, column} ? Note_ : AnsiString();
}

bool TAccessibleAnnouncer::Current(TPlace& place) const {
  return Source_->AccessibleCurrentCell(place.Row, place.Column) && place.Row >= 0 &&
         place.Row < Source_->AccessibleRowCount();
}

void TAccessibleAnnouncer::TellCurrent(TAccessibleEvents& events) {
  TPlace current;
  if (!Current(current)) {
    HasAnnounced_ = HasSelected_ = false;
    return;
  }
  if (Focused_ && !HeaderAction_) {
    if (HasAnnounced_ && current == Announced_) return;
    HasNote_ = false;
    events.push_back({TKind::Focus, current.Row, current.Column});
    events.push_back({TKind::Selection, current.Row, current.Column});
    HasAnnounced_ = HasSelected_ = true;
    Announced_ = Selected_ = current;
    FocusedTitle_ = -1;
    return;
  }
  if (HasSelected_ && current == Selected_) return;
  events.push_back({TKind::Selection, current.Row, current.Column});
  HasSelected_ = true;
  Selected_ = current;
}

void TAccessibleAnnouncer::LookAtTitles(TAccessibleEvents* events) {
  const int columns = std::max(0, Source_->AccessibleColumnCount());
  std::vector<AnsiString> titles;
  std::vector<AnsiString> sorts;
  titles.reserve(static_cast<size_t>(columns));
  sorts.reserve(static_cast<size_t>(columns));
  for (int column = 0; column < columns; ++column) {
    titles.push_back(Source_->AccessibleColumnHeader(column));
    sorts.push_back(Source_->AccessibleColumnDescription(column));
  }
  // Other columns are other titles: none of them is renamed, and none keeps
  // the focus.
  if (titles.size() != Titles_.size()) {
    FocusedTitle_ = -1;
  } else if (events) {
    for (int column = 0; column < columns; ++column) {
      if (titles[column] != Titles_[column]) events->push_back({TKind::NameChanged, -1, column});
      if (sorts[column] != Sorts_[column]) events->push_back({TKind::DescriptionChanged, -1, column});
    }
  }
  Titles_ = std::move(titles);
  Sorts_ = std::move(sorts);
}
