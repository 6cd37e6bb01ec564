/*
 * Draws three PNG charts of a finished run with cairo. WriteBalancePlots calls Plot for each file;
 * Plot makes the surface, lets one chart function draw on it, then saves it. Each chart function
 * first settles the ranges in Axes, then calls Frame, which paints over the whole image, and only
 * then adds its data and legend. The record keeps seconds while the time axis is in minutes, hence
 * the divisions by 60.
 */
#include "balance/balance_plots.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "foundation/game_utilities.h"

namespace {

// With these margins the plot area is 852 by 432 pixels.
constexpr int kWidth = 960, kHeight = 540;
constexpr double kLeft = 84, kRight = 24, kTop = 52, kBottom = 56;

struct Colour {
    double r, g, b;
};
constexpr Colour kInk{0.15, 0.15, 0.18}, kGrid{0.88, 0.88, 0.9}, kCash{0.10, 0.45, 0.80},
    kAway{0.90, 0.45, 0.10}, kFloors{0.20, 0.55, 0.30}, kReached{0.85, 0.55, 0.05},
    kRemoved{0.15, 0.60, 0.25}, kBar{0.45, 0.55, 0.75}, kLongest{0.85, 0.20, 0.20};

void Use(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The plot area and the mapping of values into it.
struct Axes {
    // The mapping divides by xMax and by yMax - yMin, so a chart must keep both above zero.
    double xMax = 1;           // minutes
    double yMin = 0, yMax = 1; // values, or powers of ten on a log scale
    bool log = false;
    double X(double minutes) const { return kLeft + minutes / xMax * (kWidth - kLeft - kRight); }
    // Cairo's y grows downwards, so the share t is taken up from the bottom edge at 484. On a log
    // scale with yMin 2 and yMax 6, the value 10000 gives t = (4 - 2) / 4 = 0.5 and lands at 268.
    // A log scale needs v above zero.
    double Y(double v) const {
        const double t = log ? (std::log10(v) - yMin) / (yMax - yMin) : (v - yMin) / (yMax - yMin);
        return kHeight - kBottom - t * (kHeight - kTop - kBottom);
    }
};

// alignX is the share of the text's width that lies left of x: 0 starts there, 0.5 centres on it
// and 1 ends there. y is the baseline.
void Text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX = 0,
          bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - e.x_advance * alignX, y);
    cairo_show_text(cr, s.c_str());
}

// Rounds the step up to 1, 2, 5 or 10 times a power of ten, so the range holds no more than about
// the wanted number of steps. A range of 60 with 10 wanted gives raw 6, p 1 and a step of 10; a
// range of 47 gives 5. The range must be above zero for the logarithm.
double NiceStep(double range, int wanted) {
    const double raw = range / std::max(1, wanted);
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p)
            return m * p;
    return 10 * p;
}

// Background, title, the time axis in minutes and the value axis with its grid.
void Frame(cairo_t* cr, const Axes& a, const std::string& title, const std::string& yLabel,
           const std::function<std::string(double)>& yText) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    Use(cr, kInk);
    Text(cr, kLeft, 32, title, 18, 0, true);
    cairo_set_line_width(cr, 1);
    // Time.
    const double xStep = NiceStep(a.xMax, 10);
    // The small slack keeps the last tick when the summed steps land a hair past the end.
    for (double m = 0; m <= a.xMax + 1e-9; m += xStep) {
        Use(cr, kGrid);
        cairo_move_to(cr, a.X(m), kTop);
        cairo_line_to(cr, a.X(m), kHeight - kBottom);
        cairo_stroke(cr);
        Use(cr, kInk);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", m);
        Text(cr, a.X(m), kHeight - kBottom + 20, buf, 13, 0.5);
    }
    Text(cr, (kLeft + kWidth - kRight) / 2, kHeight - 12, "minutes of play", 14, 0.5);
    // Values.
    std::vector<double> ticks;
    // One tick for each power of ten: yMin 2 and yMax 5 give 100, 1000, 10000 and 100000. The
    // charts pass a whole yMin, which keeps the ticks on round values.
    if (a.log) {
        for (double p = a.yMin; p <= a.yMax + 1e-9; p += 1)
            ticks.push_back(std::pow(10.0, p));
    } else {
        const double step = NiceStep(a.yMax - a.yMin, 6);
        for (double v = a.yMin; v <= a.yMax + 1e-9; v += step)
            ticks.push_back(v);
    }
    for (double v : ticks) {
        Use(cr, kGrid);
        cairo_move_to(cr, kLeft, a.Y(v));
        cairo_line_to(cr, kWidth - kRight, a.Y(v));
        cairo_stroke(cr);
        Use(cr, kInk);
        Text(cr, kLeft - 8, a.Y(v) + 4, yText(v), 13, 1);
    }
    // The turn and shift apply to the label alone; without the restore, the border and all the
    // data after it would be rotated too.
    cairo_save(cr);
    cairo_translate(cr, 24, (kTop + kHeight - kBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    Text(cr, 0, 0, yLabel, 14, 0.5);
    cairo_restore(cr);
    Use(cr, kInk);
    cairo_rectangle(cr, kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
    cairo_stroke(cr);
}

void Legend(cairo_t* cr, double x, const std::string& name, Colour c, bool dashed = false) {
    Use(cr, c);
    cairo_set_line_width(cr, 3);
    if (dashed) {
        const double dash[] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_move_to(cr, x, 28);
    cairo_line_to(cr, x + 26, 28);
    cairo_stroke(cr);
    // The dash pattern stays in the cairo context until changed, so it is cleared before anyone
    // draws a solid line.
    cairo_set_dash(cr, nullptr, 0, 0);
    Use(cr, kInk);
    Text(cr, x + 32, 33, name, 14);
}

std::string Cash(double v) {
    return GameUtilities::Currencies::Convert(v);
}

std::string Minutes(double seconds) {
    return FormatClock(seconds);
}

bool Save(cairo_surface_t* surface, const std::string& file, std::string& error) {
    const cairo_status_t s = cairo_surface_write_to_png(surface, file.c_str());
    if (s != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file + ": " + cairo_status_to_string(s);
        return false;
    }
    return true;
}

// Draws one plot into a fresh surface and writes it.
bool Plot(const std::string& file, std::string& error, const std::function<void(cairo_t*)>& draw) {
    // Cairo returns no null here: a surface it could not make carries an error status, which the
    // write in Save then reports.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    const bool ok = Save(surface, file, error);
    cairo_surface_destroy(surface);
    return ok;
}

void CashPlot(cairo_t* cr, const BalanceRecord& r) {
    Axes a;
    a.log = true;
    a.xMax = std::max(1.0, r.seconds / 60);
    // Only values of 1 or more set the range, since zero has no logarithm. A lowest value of 250
    // and a highest of 40000 give an axis from 2 to 5, that is 100 to 100000.
    double lo = INFINITY, hi = 0;
    for (const BalanceRow& row : r.rows)
        for (double v : {row.cash, row.awayRate})
            if (v >= 1) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    // A run with no such value still gets a valid axis, from 1 to 10.
    if (!(hi >= 1)) {
        lo = 1;
        hi = 10;
    }
    a.yMin = std::floor(std::log10(lo));
    // At least one power of ten is kept: if every value were 100, both ends would be 2 and the
    // mapping would divide by zero.
    a.yMax = std::max(a.yMin + 1, std::ceil(std::log10(hi)));
    Frame(cr, a, "Cash and away rate (" + r.runName + ")", "cash; cash per second", Cash);
    auto line = [&](auto value, Colour c) {
        Use(cr, c);
        cairo_set_line_width(cr, 2);
        bool drawing = false;
        for (const BalanceRow& row : r.rows) {
            const double v = value(row);
            // A value below 1 lifts the pen, so the curve has a gap there and starts afresh at the
            // next drawable row.
            if (!(v >= 1)) {
                drawing = false;
                continue;
            }
            if (drawing)
                cairo_line_to(cr, a.X(row.time / 60), a.Y(v));
            else
                cairo_move_to(cr, a.X(row.time / 60), a.Y(v));
            drawing = true;
        }
        cairo_stroke(cr);
    };
    line([](const BalanceRow& row) { return row.cash; }, kCash);
    line([](const BalanceRow& row) { return row.awayRate; }, kAway);
    Legend(cr, kWidth - 330, "cash", kCash);
    Legend(cr, kWidth - 200, "away rate /s", kAway);
}

void FloorsPlot(cairo_t* cr, const BalanceRecord& r) {
    Axes a;
    a.xMax = std::max(1.0, r.seconds / 60);
    int most = 1;
    for (const BalanceRow& row : r.rows)
        most = std::max(most, row.floors);
    // Integer division rounds up to a multiple of 5: 7 floors give 11 / 5 * 5 = 10, and 5 floors
    // stay at 5.
    a.yMax = std::max(5, (most + 4) / 5 * 5);
    Frame(cr, a, "Floors (" + r.runName + ")", "floors",
          [](double v) { return std::to_string(static_cast<int>(std::lround(v))); });
    for (const BalanceMilestone& m : r.milestones) {
        // Milestones are picked by words in their names, so renaming one where it is recorded can
        // drop its line from this plot.
        const bool reached = m.name.find("reached") != std::string::npos;
        const bool removed = m.name.find("removed") != std::string::npos;
        if (!reached && !removed)
            continue;
        Use(cr, reached ? kReached : kRemoved);
        cairo_set_line_width(cr, 1.5);
        const double dash[] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, a.X(m.time / 60), kTop);
        cairo_line_to(cr, a.X(m.time / 60), kHeight - kBottom);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    Use(cr, kFloors);
    cairo_set_line_width(cr, 2.5);
    // The line is a staircase: on a change from 2 to 3 floors at 600 s it runs flat at 2 up to
    // minute 10, then straight up to 3. Rows without a change add no point, so the last level is
    // carried to the end of the run after the loop.
    int floors = 0;
    cairo_move_to(cr, a.X(0), a.Y(0));
    for (const BalanceRow& row : r.rows) {
        if (row.floors == floors)
            continue;
        cairo_line_to(cr, a.X(row.time / 60), a.Y(floors));
        cairo_line_to(cr, a.X(row.time / 60), a.Y(row.floors));
        floors = row.floors;
    }
    cairo_line_to(cr, a.X(r.seconds / 60), a.Y(floors));
    cairo_stroke(cr);
    Legend(cr, kWidth - 470, "floors", kFloors);
    Legend(cr, kWidth - 360, "barrier reached", kReached, true);
    Legend(cr, kWidth - 190, "barrier removed", kRemoved, true);
}

void WaitsPlot(cairo_t* cr, const BalanceRecord& r) {
    Axes a;
    a.xMax = std::max(1.0, r.seconds / 60);
    const std::vector<BalanceWait> waits = r.Waits(r.seconds);
    const BalanceWait longest = r.LongestWait(r.seconds);
    // Half a minute of headroom leaves space for the label above the tallest bar: 400 s is 6.67
    // minutes, plus 0.5, rounded up to 8. The minimum of 4 keeps the three-minute line inside the
    // plot.
    a.yMax = std::max(4.0, std::ceil(longest.Length() / 60 + 0.5));
    Frame(cr, a, "Wait before each purchase (" + r.runName + ")", "minutes since the last purchase",
          [](double v) {
              char buf[16];
              std::snprintf(buf, sizeof buf, "%g", v);
              return std::string(buf);
          });
    // A wait shows as a bar from the purchase before to the one that ended it, as tall as it was.
    for (const BalanceWait& w : waits) {
        // The longest wait is recognised by its two moments, so both queries above must be given
        // the same end time.
        const bool isLongest = w.from == longest.from && w.to == longest.to;
        Use(cr, isLongest ? kLongest : kBar, isLongest ? 1.0 : 0.8);
        // A bar is at least one pixel wide. In a run of 600 minutes a wait of 10 s would otherwise
        // cover about a quarter of a pixel.
        const double x0 = a.X(w.from / 60), x1 = std::max(a.X(w.to / 60), x0 + 1);
        cairo_rectangle(cr, x0, a.Y(w.Length() / 60), x1 - x0, a.Y(0) - a.Y(w.Length() / 60));
        cairo_fill(cr);
    }
    Use(cr, kLongest);
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {8, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, kLeft, a.Y(3));
    cairo_line_to(cr, kWidth - kRight, a.Y(3));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    if (longest.Length() > 0) {
        Use(cr, kInk);
        // The label ends at x, so the lower limit leaves it 220 pixels to the left for its text
        // and the upper one keeps it inside the right border.
        const double x = std::clamp(a.X(longest.to / 60), kLeft + 220, kWidth - kRight - 4.0);
        Text(cr, x, a.Y(longest.Length() / 60) - 8,
             "longest " + Minutes(longest.Length()) + " (" + Minutes(longest.from) + " to " +
                 Minutes(longest.to) + ")",
             13, 1);
    }
    Legend(cr, kWidth - 330, "wait", kBar);
    Legend(cr, kWidth - 230, "3 minutes", kLongest, true);
}

} // namespace

// Stops at the first plot that fails, so error describes that one; plots written before it stay in
// the folder.
bool WriteBalancePlots(const BalanceRecord& record, const std::string& folder, std::string& error) {
    return Plot(folder + "/cash.png", error, [&](cairo_t* cr) { CashPlot(cr, record); }) &&
           Plot(folder + "/floors.png", error, [&](cairo_t* cr) { FloorsPlot(cr, record); }) &&
           Plot(folder + "/waits.png", error, [&](cairo_t* cr) { WaitsPlot(cr, record); });
}
