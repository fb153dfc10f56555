// What the form tests read off the main window: the titles as the grid
// shows them and the record table's order in force, each as one line.
#pragma once

#include <string>

#include "forms/FrmQuillmark/FrmQuillmark.h"

// The sort markers as the titles show them (code page 950).
inline const std::string Asc = "\xA1\xB6";
inline const std::string Desc = "\xA1\xBF";
// Three records in no order of any of their fields.
inline constexpr const char* Records = "KEYINTIME:string(8),CODE:string(5),QTY:i4\nb,x2,20\nc,x1,10\na,x3,30\n";

// The titles' captions, markers included, separated by "|".
inline std::string Captions(TFormQuillmark* form) {
  std::string text;
  TDBGridColumns* columns = form->DBGrid1->Columns();
  for (int i = 0; i < columns->Count(); ++i) text += (i ? "|" : "") + std::string(columns->Items(i)->Title()->Caption());
  return text;
}

// "fields NAMES", "index NAME" or "default".
inline std::string Order(TFormQuillmark* form) {
  TClientDataSet* t = form->ClientDataSet1;
  if (!t->IndexFieldNames().empty()) return "fields " + std::string(t->IndexFieldNames());
  if (!t->IndexName().empty()) return "index " + std::string(t->IndexName());
  return "default";
}
