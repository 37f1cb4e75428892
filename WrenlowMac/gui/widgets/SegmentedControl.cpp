/*
 * Lays out a label and a track of checkable segments, and keeps one selection across them. The
 * buttons' checked states are the only record of it: value() reads them, setValue() writes them,
 * and an exclusive button group clears the old one when the user picks another. Toggles refresh
 * the focus policies and the hairlines, while only clicks are passed on as valueActivated. The
 * control paints the track first, and the segments then paint themselves over it.
 */
#include "WrenlowMac/gui/widgets/SegmentedControl.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"
#include "WrenlowMac/gui/theme/TypeScale.h"
#include "WrenlowMac/gui/widgets/TextLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace wrenlow {
namespace {

// Used both as the margin around the segments and as the gap between them.
constexpr int kTrackInset = 2;
constexpr qreal kTrackRadius = 7.0;

// One segment: its text, with a raised rounded surface while selected.
class SegmentButton final : public QAbstractButton {
public:
  SegmentButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCheckable(true);
    setFont(TypeScale::application().font(TextStyle::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // Text 40 wide in a font 16 high asks for 72 by 24, and for at least 52 by 24. Both hints
  // measure the widget's own font, not the heavier copy painted while checked, so selecting a
  // segment does not change them.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * metrics.height(), metrics.height() + 8};
  }
  QSize minimumSizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 8};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const CompanionPalette colors = CompanionPalette::matching(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
      const QColor surface = colors.isDark ? QColor(0x63, 0x63, 0x66) : QColor(Qt::white);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0, 0, 0, colors.isDark ? 0x50 : 0x22));
      // The same shape 0.8 lower goes down first; the surface then covers all but a thin shadow
      // along the bottom.
      painter.drawRoundedRect(area.translated(0, 0.8), kTrackRadius - 1.5, kTrackRadius - 1.5);
      painter.setBrush(surface);
      painter.drawRoundedRect(area, kTrackRadius - 1.5, kTrackRadius - 1.5);
    } else if (isDown()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(colors.tileFill);
      painter.drawRoundedRect(area, kTrackRadius - 1.5, kTrackRadius - 1.5);
    }
    if (hasFocus()) {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(colors.focusRing, 2.0));
      // The 2-wide pen is centred on this outline, so an inset of 1 keeps the whole ring inside
      // the widget.
      const QRectF ring = QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0);
      painter.drawRoundedRect(ring, kTrackRadius - 1.5, kTrackRadius - 1.5);
    }
    QFont textFont = font();
    if (isChecked()) textFont.setWeight(QFont::DemiBold);
    painter.setFont(textFont);
    painter.setPen(isEnabled() ? colors.primaryText : withOpacity(colors.primaryText, 0.35));
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

SegmentedControl::SegmentedControl(const QString& label, std::vector<Option> options,
                                   QWidget* parent)
    : QWidget(parent) {
  setAccessibleName(label);
  m_label = new TextLabel(label, TextStyle::body, Tint::primary, this);

  m_track = new QWidget(this);
  auto* trackLayout = new QHBoxLayout(m_track);
  trackLayout->setContentsMargins(kTrackInset, kTrackInset, kTrackInset, kTrackInset);
  trackLayout->setSpacing(kTrackInset);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // Fires for the button turned off as well as for the one turned on, and for changes made by
  // setValue() too.
  connect(group, &QButtonGroup::buttonToggled, this, [this] {
    updateFocusPolicies();
    update();
  });
  for (const Option& option : options) {
    auto* button = new SegmentButton(option.title, m_track);
    button->setAccessibleName(option.title);
    group->addButton(button);
    trackLayout->addWidget(button, 1);
    m_segments.push_back({button, option.value});
    const int value = option.value;
    // Clicking the segment that is already selected emits its value again.
    connect(button, &QAbstractButton::clicked, this, [this, value] { emit valueActivated(value); });
  }

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(m_label, 0);
  layout->addWidget(m_track, 1);
  updateFocusPolicies();
}

void SegmentedControl::updateFocusPolicies() {
  // One stop in the Tab order, at the selected segment (the first when none is), as a
  // group of radio buttons has; the arrow keys move the selection within the group.
  QAbstractButton* stop = m_segments.empty() ? nullptr : m_segments.front().button;
  for (const Segment& segment : m_segments) {
    if (segment.button->isChecked()) stop = segment.button;
  }
  for (const Segment& segment : m_segments) {
    segment.button->setFocusPolicy(segment.button == stop ? Qt::TabFocus : Qt::NoFocus);
  }
}

std::optional<int> SegmentedControl::value() const {
  for (const Segment& segment : m_segments) {
    if (segment.button->isChecked()) return segment.value;
  }
  return std::nullopt;
}

// Clears the other segments first, then checks the wanted one; an unknown value has no wanted
// segment, so all end up cleared. setChecked() raises toggled but not clicked, which keeps
// valueActivated silent.
void SegmentedControl::setValue(int value) {
  QAbstractButton* wanted = segment(value);
  for (const Segment& segment : m_segments) {
    if (segment.button == wanted) continue;
    // An exclusive group refuses to clear its last checked button; do it around it.
    if (segment.button->isChecked()) {
      segment.button->group()->setExclusive(false);
      segment.button->setChecked(false);
      segment.button->group()->setExclusive(true);
    }
  }
  if (wanted) wanted->setChecked(true);
}

// With duplicate values the first match wins, so setValue() cannot reach the later ones.
QAbstractButton* SegmentedControl::segment(int value) const {
  for (const Segment& segment : m_segments) {
    if (segment.value == value) return segment.button;
  }
  return nullptr;
}

void SegmentedControl::paintEvent(QPaintEvent*) {
  const CompanionPalette colors = CompanionPalette::matching(palette());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.tileFill);
  painter.drawRoundedRect(QRectF(m_track->geometry()), kTrackRadius, kTrackRadius);
  // Hairlines between two unselected neighbours, as the native control has.
  painter.setPen(QPen(colors.separator, 1.0));
  for (std::size_t i = 1; i < m_segments.size(); ++i) {
    const QAbstractButton* left = m_segments[i - 1].button;
    const QAbstractButton* right = m_segments[i].button;
    if (left->isChecked() || right->isChecked()) continue;
    const QRect leftRect = left->geometry().translated(m_track->pos());
    // QRect::right() is the last pixel inside the segment. One 50 wide starting at 2 has right()
    // 51, so x = 51 + 1.5 + 1 - 1 = 52.5, the middle of the first pixel column in the 2-wide gap.
    const qreal x = leftRect.right() + 1.5 + kTrackInset / 2.0 - 1.0;
    painter.drawLine(QPointF(x, leftRect.top() + 5), QPointF(x, leftRect.bottom() - 4));
  }
}

}  // namespace wrenlow
