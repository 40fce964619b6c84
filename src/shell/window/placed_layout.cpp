// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/placed_layout.h"

#include <QBoxLayout>
#include <QWidget>
#include <algorithm>

namespace tamberlo {
namespace {

// Places that touch or overlap in the layout still get this much air between them.
constexpr int kLeastGap = 4;

// The space after the last place: kept as it is when a control takes what the layout gains or
// loses, otherwise what the layout gains goes there.
void close_layout(QBoxLayout* layout, bool stretches, int rest) {
  if (stretches) {
    if (rest > 0) layout->addSpacing(rest);
  } else {
    layout->addStretch(1);
  }
}

}  // namespace

PlacedArea content_area(QWidget* parent, int width, int height) {
  // The style sheet decides the frame (and a group box's title), so it must be applied first.
  parent->ensurePolished();
  const QMargins margins = parent->contentsMargins();
  return {margins.left(), margins.top(), width - margins.left() - margins.right(),
          height - margins.top() - margins.bottom()};
}

PlacedRow::PlacedRow(const PlacedArea& area)
    : area_(area), layout_(new QHBoxLayout), right_(area.left) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

void PlacedRow::gap_to(int x) {
  const bool first = layout_->count() == 0;
  const int gap = first ? x - right_ : std::max(x - right_, kLeastGap);
  if (gap > 0) layout_->addSpacing(gap);
  right_ += std::max(gap, 0);
}

void PlacedRow::fixed(QWidget* control, int x, int width, int height) {
  gap_to(x);
  control->ensurePolished();
  width = std::max(width, control->minimumSizeHint().width());
  height = std::max(height, control->minimumSizeHint().height());
  control->setFixedSize(width, height);
  layout_->addWidget(control, 0, Qt::AlignVCenter);
  right_ += width;
}

void PlacedRow::stretching(QWidget* control, int x, int width, int height, int minimum_width,
                           int share) {
  gap_to(x);
  control->setMinimumWidth(minimum_width);
  QSizePolicy policy = control->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Expanding);
  policy.setHorizontalStretch(share);
  control->setSizePolicy(policy);
  if (height > 0) {
    control->setFixedHeight(height);
    layout_->addWidget(control, share, Qt::AlignVCenter);
  } else {
    layout_->addWidget(control, share);  // as tall as the row
  }
  // Whatever its neighbours took from it, it ends where its place ends, so the controls after
  // it stay at their places.
  right_ = std::max(x + width, right_ + minimum_width);
  stretches_ = true;
}

void PlacedRow::nested(QLayout* layout, int x, int width) {
  gap_to(x);
  layout_->addLayout(layout);
  right_ += width;
}

QHBoxLayout* PlacedRow::end() {
  close_layout(layout_, stretches_, area_.left + area_.width - right_);
  return layout_;
}

PlacedColumn::PlacedColumn(const PlacedArea& area)
    : area_(area), layout_(new QVBoxLayout), bottom_(area.top) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

PlacedColumn::PlacedColumn(const PlacedArea& area, int x, int width) : PlacedColumn(area) {
  layout_->setContentsMargins(x - area.left, 0, area.left + area.width - x - width, 0);
}

void PlacedColumn::gap_to(int y) {
  const int gap = y - bottom_;
  if (gap > 0) layout_->addSpacing(gap);
  bottom_ += std::max(gap, 0);
}

void PlacedColumn::row(QLayout* row, int y, int height) {
  gap_to(y);
  layout_->addLayout(row);
  bottom_ += height;
}

void PlacedColumn::fixed(QWidget* control, int y, int height) {
  gap_to(y);
  control->setFixedHeight(height);
  layout_->addWidget(control);
  bottom_ += height;
}

void PlacedColumn::stretching(QWidget* control, int y, int height, int minimum_height) {
  gap_to(y);
  control->setMinimumHeight(minimum_height);
  QSizePolicy policy = control->sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Expanding);
  control->setSizePolicy(policy);
  layout_->addWidget(control, 1);
  bottom_ = std::max(y + height, bottom_ + minimum_height);
  stretches_ = true;
}

void PlacedColumn::stretching(QLayout* row, int y, int height) {
  gap_to(y);
  layout_->addLayout(row, 1);
  bottom_ = std::max(y + height, bottom_);
  stretches_ = true;
}

QVBoxLayout* PlacedColumn::end() {
  close_layout(layout_, stretches_, area_.top + area_.height - bottom_);
  return layout_;
}

}  // namespace tamberlo
