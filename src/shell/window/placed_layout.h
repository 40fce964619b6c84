// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QWidget;

// Box layouts written with the places the window gives its controls (x, y, width,
// height inside the parent at the starting size). The gaps between places become the layouts'
// spacing, so at the starting size every control stands at its place; from there the layout
// takes over: the stretching controls take what the window gains or loses, the rest keep their
// size and their neighbours.
namespace tamberlo {

// Where a parent's content lies at the starting size, in the parent's own coordinates.
struct PlacedArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The content area of a parent: its whole size less the frame and title its style draws.
PlacedArea content_area(QWidget* parent, int width, int height);

// One line of controls from left to right.
class PlacedRow final {
 public:
  explicit PlacedRow(const PlacedArea& area);
  QHBoxLayout* layout() const { return layout_; }

  // A control at x that keeps its width and height; never smaller than its caption needs.
  void fixed(QWidget* control, int x, int width, int height);
  // A control at x that takes what the row gains or loses, down to `minimum_width`; `width`
  // wide at the starting size. Several such controls split the room in proportion to their
  // `share`. A height of 0: as tall as the row.
  void stretching(QWidget* control, int x, int width, int height, int minimum_width, int share = 1);
  // A nested layout (controls that share one spot, say) at x, `width` wide.
  void nested(QLayout* layout, int x, int width);
  // Closes the row: the space after the last control keeps its width while a control
  // stretches, else it takes what the row gains.
  QHBoxLayout* end();

 private:
  void gap_to(int x);

  PlacedArea area_;
  QHBoxLayout* layout_;
  int right_ = 0;  // where the last control ends, in the parent's coordinates
  bool stretches_ = false;
};

// Rows and controls from top to bottom.
class PlacedColumn final {
 public:
  // Spans the area's whole width, or only from x, `width` wide at the starting size (the
  // column then stretches with the area, keeping its distance from both sides).
  explicit PlacedColumn(const PlacedArea& area);
  PlacedColumn(const PlacedArea& area, int x, int width);
  QVBoxLayout* layout() const { return layout_; }

  // A layout (a row) whose controls start at y and which is `height` tall at its place.
  void row(QLayout* row, int y, int height);
  // A control at y that keeps its height; it fills the width of the column.
  void fixed(QWidget* control, int y, int height);
  // A control (or a row holding one) at y that takes the height the column gains or loses,
  // down to `minimum_height`.
  void stretching(QWidget* control, int y, int height, int minimum_height);
  void stretching(QLayout* row, int y, int height);
  // Closes the column: the space below the last row keeps its height while something
  // stretches, else it takes what the column gains.
  QVBoxLayout* end();

 private:
  void gap_to(int y);

  PlacedArea area_;
  QVBoxLayout* layout_;
  int bottom_ = 0;
  bool stretches_ = false;
};

}  // namespace tamberlo
