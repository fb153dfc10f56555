// TAccessibleAnnouncer: what assistive technology is told about a control
// that shows a table, decided once for every widget set. The control's
// native tells it what happens (the table changed, the current cell moved,
// the control gained or lost the keyboard, the user acts on a column's
// title) and raises the neutral events it answers, in order, each in its
// platform's terms.
//
// - The current cell has the focus only while the control has the keyboard
//   and no title is being acted on; elsewhere its moves are selections.
// - A cell stands for its place (record position, column): moving the view
//   keeps every cell, so a reader holding one never loses it; a change of
//   the table (another order, a re-read, other columns) resets the rows,
//   and the current cell is told anew: renamed if the focus stays on its
//   place, focused otherwise.
// - A title whose text or sort changed in place says so, which a reader on
//   that title (a sort under way) speaks.
// - A note on what the table now holds (the records kept, or all shown
//   again) is told once as a change of the focused place's description,
//   which carries it until the focus moves or the table changes: a reader
//   speaks what the place it is on says of itself, and nothing else.
#pragma once

#include <vector>

#include "controls/WidgetSet.h"

struct TAccessibleEvent {
  enum class TKind {
    Focus,               // the focus is on the place
    Selection,           // the place is the one selected
    NameChanged,         // a title's text changed, or the focused cell's may have
    DescriptionChanged,  // a title's sort changed
    RowsReset,           // every data row may show other values, or be gone
  };
  // Row of the table itself, in the row of an event.
  static constexpr int TablePlace = -2;

  TKind Kind;
  int Row = TablePlace;  // a data row; -1 a column title; TablePlace the table
  int Column = 0;
  bool operator==(const TAccessibleEvent&) const = default;
};

using TAccessibleEvents = std::vector<TAccessibleEvent>;

class TAccessibleAnnouncer {
 public:
  // The table told of; null: none, and nothing is told.
  void SetSource(const TAccessibleTableSource* source);
  // Changes are told from the first time a reader asked for the table:
  // nobody can have heard what was before.
  void StartWatching();
  bool Watching() const { return Watching_; }

  // The table's rows, columns or titles may have changed.
  TAccessibleEvents TableChanged();
  // The current cell moved, in view or beyond it.
  TAccessibleEvents CurrentCellMoved();
  TAccessibleEvents FocusGained();
  TAccessibleEvents FocusLost();
  // The user acts on a column's title: the focus goes there and stays until
  // the action ends, then comes back to the current cell if the control
  // still has the keyboard.
  TAccessibleEvents HeaderActionBegins(int column);
  TAccessibleEvents HeaderActionEnds();
  // A note for a reader on the control to hear now; nothing while the
  // control has no keyboard, or a title is being acted on.
  TAccessibleEvents NoteTold(const AnsiString& note);
  // What a place says besides its name: the note, where it was told.
  AnsiString PlaceNote(int row, int column) const;

  // What the states of the table's places say.
  bool Focused() const { return Focused_; }
  bool HeaderFocused(int column) const { return column >= 0 && column == FocusedTitle_; }

 private:
  struct TPlace {
    int Row = TAccessibleEvent::TablePlace;
    int Column = 0;
    bool operator==(const TPlace&) const = default;
  };
  bool Current(TPlace& place) const;
  // The focus, or the selection only, on the current cell as it stands.
  void TellCurrent(TAccessibleEvents& events);
  void LookAtTitles(TAccessibleEvents* events);

  const TAccessibleTableSource* Source_ = nullptr;
  bool Watching_ = false;
  bool Focused_ = false;
  bool HeaderAction_ = false;
  int FocusedTitle_ = -1;
  // The cell last told as focused and as selected; none after a reset.
  bool HasAnnounced_ = false;
  TPlace Announced_;
  bool HasSelected_ = false;
  TPlace Selected_;
  // The note and the place it was told on, until the focus leaves it.
  bool HasNote_ = false;
  TPlace NotePlace_;
  AnsiString Note_;
  // Each title's text and sort as last told.
  std::vector<AnsiString> Titles_;
  std::vector<AnsiString> Sorts_;
};
