// The slider's steps and real values.
#include "panels/float_slider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// The integer slider runs from 0 to 1000, and each step maps linearly onto the float range.
constexpr int Steps = 1000;

}   // namespace

FloatSlider::FloatSlider(double minimum, double maximum, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_minimum(minimum), m_maximum(maximum)
{
    setRange(0, Steps);
    // A move reports a final value only when the user is not dragging. Releasing the slider
    // reports the same value once more as final.
    connect(this, &QSlider::valueChanged, this, [this] { emit floatValueChanged(floatValue(), !isSliderDown()); });
    connect(this, &QSlider::sliderReleased, this, [this] { emit floatValueChanged(floatValue(), true); });
}

double FloatSlider::floatValue() const
{
    // A value that was set keeps its exact figure until the slider moves.
    if (value() == m_exactStep)
        return m_exact;
    // For example, with a range of 0 to 10, step 250 gives 0 + 10 × 250 / 1000 = 2.5.
    return m_minimum + (m_maximum - m_minimum) * value() / Steps;
}

void FloatSlider::setFloatValue(double v)
{
    const QSignalBlocker blocker(this);
    const double span = m_maximum - m_minimum;
    // A non-finite value becomes the minimum. A zero or negative span puts the slider at step 0.
    const double clamped = std::clamp(std::isfinite(v) ? v : m_minimum, m_minimum, m_maximum);
    setValue(span > 0 ? int(std::lround((clamped - m_minimum) / span * Steps)) : 0);
    m_exact = clamped;
    // The step is remembered, so floatValue returns the exact figure until the slider leaves this
    // step.
    m_exactStep = value();
}

void FloatSlider::setFloatRange(double minimum, double maximum)
{
    // The current float value is carried over and clamped into the new range.
    const double v = floatValue();
    m_minimum = minimum;
    m_maximum = maximum;
    setFloatValue(v);
}
