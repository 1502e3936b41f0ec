// The toolkit's icon set. Every icon is drawn on a 24 × 24 design grid, kept inside 2 … 22 so that
// a stroke of ordinary width stays inside the box, in one outline style: round caps and joins,
// corner radius about 1.5 grid units, solid fills only for small dots.
//
// Sections: item icons (documents and their marks), places, chrome, state badges, the dispatcher,
// and the mapping from file names to item roles.

#include "vemo_ui/icons.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "paint_record.h"
#include "vemo_sys/file_kind.h"
#include "vemo_ui/painter.h"

namespace vemo_ui::icons {

namespace {

constexpr double pi = std::numbers::pi;
// The first value mixed into each recorded icon's paint key; draw_icon adds the icon, its square,
// its colour and the stroke width after it, so a change to any of these gives a different key.
constexpr std::uint64_t kIconOp = 0x69636f6eULL;
// Multiplies degrees into the radians Cairo expects: 90 * deg is pi / 2.
constexpr double deg = pi / 180;

// Builds paths in grid units and strokes them in box units: the path is made under the grid
// transformation, the stroke width is applied after it is undone, so every icon gets the
// caller's stroke width whatever its size.
class Pen {
 public:
  // Fits the 24-unit grid into the largest square centred in the box. A 48 × 30 box gives side 30,
  // scale 1.25, ox = x0 + 9 and oy = y0. Coordinates are mapped by X and Y, not by a Cairo
  // transformation, so the width set in stroke() stays in the caller's units.
  Pen(cairo_t* cr, const Rect& box, Color color, double stroke_width) : cr_(cr), color_(color), width_(stroke_width) {
    const double side = std::min(box.width(), box.height());
    scale_ = side / 24.0;
    ox_ = box.x0 + (box.width() - side) / 2;
    oy_ = box.y0 + (box.height() - side) / 2;
    // Pairs with the restore in the destructor, which undoes the source, width, cap and join
    // settings the icon makes. The new path drops any path the caller left, so it is not stroked
    // with the icon.
    cairo_save(cr_);
    cairo_new_path(cr_);
  }
  ~Pen() {
    // cairo_save does not keep the path, so an unstroked path is cleared here to keep it from
    // reaching the caller's next stroke or fill.
    cairo_new_path(cr_);
    cairo_restore(cr_);
  }
  // A copy would run the destructor twice, restoring one save too many.
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  Pen& move(double x, double y) {
    cairo_move_to(cr_, X(x), Y(y));
    return *this;
  }
  Pen& line(double x, double y) {
    cairo_line_to(cr_, X(x), Y(y));
    return *this;
  }
  Pen& close() {
    cairo_close_path(cr_);
    return *this;
  }
  // A circular arc in grid units; angles in degrees, clockwise on screen from the +x axis.
  Pen& arc(double cx, double cy, double r, double from_deg, double to_deg) {
    // The radius is scaled like the coordinates. When the path already has a current point,
    // cairo_arc joins it to the arc's start with a straight line; sheet and folder chain their
    // edges and corners this way.
    cairo_arc(cr_, X(cx), Y(cy), r * scale_, from_deg * deg, to_deg * deg);
    return *this;
  }
  Pen& arc_back(double cx, double cy, double r, double from_deg, double to_deg) {
    // Runs through decreasing angles, anticlockwise on screen. For example, sheet turns its
    // top-left corner from 270 to 180, from the top edge down into the left edge.
    cairo_arc_negative(cr_, X(cx), Y(cy), r * scale_, from_deg * deg, to_deg * deg);
    return *this;
  }
  Pen& circle(double cx, double cy, double r) {
    // Starts a separate sub-path, so no joining line is drawn from the previous point to the
    // circle.
    cairo_new_sub_path(cr_);
    return arc(cx, cy, r, 0, 360).close();
  }
  Pen& rounded(double x0, double y0, double x1, double y1, double r) {
    // The radius is clamped to half the shorter side. A 2 × 6 rectangle asked for radius 1.5 gets
    // 1, and its short ends become half circles.
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    cairo_new_sub_path(cr_);
    // Four quarter arcs go clockwise from the top-right corner; each arc is joined to the last by
    // a straight edge, and close() draws the left edge.
    arc(x1 - r, y0 + r, r, -90, 0);
    arc(x1 - r, y1 - r, r, 0, 90);
    arc(x0 + r, y1 - r, r, 90, 180);
    arc(x0 + r, y0 + r, r, 180, 270);
    return close();
  }
  Pen& segment(double x0, double y0, double x1, double y1) { return move(x0, y0).line(x1, y1); }
  // The first point starts a new sub-path, so consecutive polylines stay unconnected; an empty
  // list leaves the path as it was.
  Pen& polyline(std::initializer_list<std::array<double, 2>> pts) {
    bool first = true;
    for (const auto& pt : pts) {
      if (first) {
        move(pt[0], pt[1]);
      } else {
        line(pt[0], pt[1]);
      }
      first = false;
    }
    return *this;
  }

  // Strokes (and forgets) the path built so far.
  void stroke() {
    // cairo_stroke consumes the path, so shapes built after a stroke start fresh; a Pen may stroke
    // several times, as config_mark does.
    cairo_set_source_rgba(cr_, color_.r, color_.g, color_.b, color_.a);
    cairo_set_line_width(cr_, width_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr_);
  }
  // A solid dot; its radius grows with the stroke so that dots match the lines beside them.
  void dot(double cx, double cy, double r) {
    // Clears the path first, so that lines not yet stroked are not filled along with the dot. With
    // scale 1 and stroke width 2, a radius of 1.1 grows to 1.5.
    cairo_new_path(cr_);
    cairo_arc(cr_, X(cx), Y(cy), std::max(r * scale_, width_ * 0.75), 0, 2 * pi);
    cairo_set_source_rgba(cr_, color_.r, color_.g, color_.b, color_.a);
    cairo_fill(cr_);
  }

 private:
  // Maps grid units to box units: with ox 10 and scale 1.25, grid 12 lands at 25.
  double X(double x) const { return ox_ + x * scale_; }
  double Y(double y) const { return oy_ + y * scale_; }

  cairo_t* cr_;
  Color color_;
  double width_;
  double scale_ = 1;
  double ox_ = 0;
  double oy_ = 0;
};

// ---- Items -----------------------------------------------------------------------------------

// A sheet with a folded top-right corner; the marks of the file kinds sit in 8 … 16 × 11 … 18.
void sheet(Pen& p) {
  // Runs anticlockwise from the fold's top end. close() draws the diagonal fold edge from (19, 8)
  // back to (14, 3), and the polyline adds the fold's inner corner.
  p.move(14, 3).line(6.5, 3).arc_back(6.5, 4.5, 1.5, 270, 180).line(5, 19.5);
  p.arc_back(6.5, 19.5, 1.5, 180, 90).line(17.5, 21).arc_back(17.5, 19.5, 1.5, 90, 0).line(19, 8).close();
  p.polyline({{14, 3}, {14, 8}, {19, 8}});
  p.stroke();
}

void folder(Pen& p) {
  // Runs clockwise from the lower left; the step from (9, 5) to (11, 7.5) is the tab's slope, and
  // the segment at 10.5 is the front flap's top.
  p.move(3, 17.5).line(3, 6.5).arc(4.5, 6.5, 1.5, 180, 270).line(9, 5).line(11, 7.5).line(19.5, 7.5);
  p.arc(19.5, 9, 1.5, 270, 360).line(21, 17.5).arc(19.5, 17.5, 1.5, 0, 90).line(4.5, 19);
  p.arc(4.5, 17.5, 1.5, 90, 180).close();
  p.segment(3, 10.5, 21, 10.5);
  p.stroke();
}

void text_lines(Pen& p) {
  p.segment(8, 12, 16, 12).segment(8, 15, 16, 15).segment(8, 18, 13, 18);
  p.stroke();
}

void image_mark(Pen& p) {
  // A mountain outline that close() seals along the baseline, with a small sun circle beside it.
  p.polyline({{8, 18}, {11, 14.5}, {13, 16.5}, {14.2, 15.3}, {16, 18}}).close();
  p.circle(14.5, 11.8, 1.1);
  p.stroke();
}

void video_mark(Pen& p) {
  p.polyline({{10, 11.5}, {15.5, 15}, {10, 18.5}}).close();
  p.stroke();
}

void audio_mark(Pen& p) {
  // A note: the stem rises from the head's right edge (10 + 1.6 = 11.6) and ends in a flag.
  p.circle(10, 17, 1.6);
  p.polyline({{11.6, 17}, {11.6, 11}, {15.5, 12.2}});
  p.stroke();
}

void archive_mark(Pen& p) {
  // Zipper teeth down the middle, then the pull.
  for (double y : {5.0, 8.0}) p.segment(10.5, y, 12, y).segment(12, y + 1.5, 13.5, y + 1.5);
  p.rounded(10.5, 12.5, 13.5, 17.5, 1);
  p.segment(10.5, 15, 13.5, 15);
  p.stroke();
}

void code_mark(Pen& p) {
  p.polyline({{10.5, 12}, {8, 15}, {10.5, 18}});
  p.polyline({{13.5, 12}, {16, 15}, {13.5, 18}});
  p.stroke();
}

void document_mark(Pen& p) {
  p.rounded(8, 11, 12, 13.5, 0.6);
  p.segment(8, 16, 16, 16).segment(8, 18.5, 14, 18.5);
  p.stroke();
}

void spreadsheet_mark(Pen& p) {
  p.rounded(8, 11, 16, 18.5, 1);
  // Splits the cell into four; 14.75 lies halfway between 11 and 18.5.
  p.segment(8, 14.75, 16, 14.75).segment(11.5, 11, 11.5, 18.5);
  p.stroke();
}

void presentation_mark(Pen& p) {
  p.rounded(7.5, 11, 16.5, 16.5, 1);
  p.segment(12, 16.5, 12, 18.5).segment(10, 18.5, 14, 18.5);
  p.stroke();
}

void pdf_mark(Pen& p) {
  p.rounded(7, 12, 17, 17.5, 1);
  p.segment(9.5, 13.8, 9.5, 15.7).segment(12, 13.8, 12, 15.7).segment(14.5, 13.8, 14.5, 15.7);
  p.stroke();
}

void font_mark(Pen& p) {
  p.polyline({{8.8, 18.5}, {12, 11}, {15.2, 18.5}});
  p.segment(10.1, 15.7, 13.9, 15.7);
  p.stroke();
}

void config_mark(Pen& p) {
  p.segment(8, 13, 16, 13).segment(8, 17, 16, 17);
  // Stroked before the dots because dot() clears the path; each dot sits on its line as a slider
  // knob.
  p.stroke();
  p.dot(10.5, 13, 1.3);
  p.dot(13.5, 17, 1.3);
}

void book(Pen& p) {
  // Drawn whole by itself, not inside the sheet.
  p.rounded(5, 3, 19, 21, 1.5);
  p.segment(8.5, 3, 8.5, 21);
  p.segment(11.5, 8, 16, 8).segment(11.5, 11, 16, 11);
  p.stroke();
}

// ---- Places ----------------------------------------------------------------------------------

void home(Pen& p) {
  p.polyline({{3.5, 11}, {12, 3.5}, {20.5, 11}});
  p.polyline({{6, 9}, {6, 20}, {18, 20}, {18, 9}});
  p.polyline({{10, 20}, {10, 15}, {14, 15}, {14, 20}});
  p.stroke();
}

void desktop(Pen& p) {
  p.rounded(3, 4, 21, 16, 2);
  p.segment(12, 16, 12, 20).segment(8, 20, 16, 20);
  p.stroke();
}

void downloads(Pen& p) {
  // A shaft with its head at 14.5, over an open tray whose bottom corners are anticlockwise arcs.
  p.segment(12, 3.5, 12, 14.5).polyline({{7.5, 10}, {12, 14.5}, {16.5, 10}});
  p.polyline({{4, 15}, {4, 18.5}}).arc_back(5.5, 18.5, 1.5, 180, 90).line(18.5, 20);
  p.arc_back(18.5, 18.5, 1.5, 90, 0).line(20, 15);
  p.stroke();
}

void pictures(Pen& p) {
  p.rounded(3, 4.5, 21, 19.5, 2);
  p.circle(8.5, 9.5, 1.8);
  p.polyline({{3.5, 17.5}, {9, 12.5}, {13, 16}, {15.5, 13.5}, {20.5, 18}});
  p.stroke();
}

void music(Pen& p) {
  // circle() returns the Pen after close(), so the two note heads chain.
  p.circle(7.5, 17.5, 2.5).circle(17.5, 15.5, 2.5);
  p.polyline({{10, 17.5}, {10, 6}, {20, 4}, {20, 15.5}});
  p.segment(10, 9.5, 20, 7.5);
  p.stroke();
}

void videos(Pen& p) {
  p.rounded(3, 6, 15.5, 18, 2);
  p.polyline({{15.5, 10.5}, {21, 7.5}, {21, 16.5}, {15.5, 13.5}});
  p.stroke();
}

void workspace(Pen& p) {
  // Stacked layers: a shared space holds several people's work.
  p.polyline({{12, 3}, {21, 7.5}, {12, 12}, {3, 7.5}}).close();
  p.polyline({{3, 12}, {12, 16.5}, {21, 12}});
  p.polyline({{3, 16.5}, {12, 21}, {21, 16.5}});
  p.stroke();
}

void root(Pen& p) {
  p.rounded(3, 13, 21, 20, 2);
  p.polyline({{3.6, 13.4}, {6.5, 5}, {17.5, 5}, {20.4, 13.4}});
  p.segment(6.5, 16.5, 11, 16.5);
  p.stroke();
  // Drawn after the stroke, since dot() clears the path.
  p.dot(17, 16.5, 1);
}

void trash(Pen& p) {
  p.segment(4, 6.5, 20, 6.5);
  p.polyline({{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}});
  // The sides taper from 6 to 6.9 and from 18 to 17.1 at the bottom, where rounded corners meet
  // the base.
  p.polyline({{6, 6.5}, {6.9, 19}}).arc_back(8.4, 19, 1.5, 180, 90).line(15.6, 20.5);
  p.arc_back(15.6, 19, 1.5, 90, 0).line(18, 6.5);
  p.segment(10, 10, 10, 17).segment(14, 10, 14, 17);
  p.stroke();
}

// ---- Chrome ----------------------------------------------------------------------------------

void back(Pen& p) {
  // The shaft and both arms of the head meet at (5, 12); forward and up mirror and turn this.
  p.segment(19, 12, 5, 12).polyline({{11, 6}, {5, 12}, {11, 18}}).stroke();
}
void forward(Pen& p) {
  p.segment(5, 12, 19, 12).polyline({{13, 6}, {19, 12}, {13, 18}}).stroke();
}
void up(Pen& p) {
  p.segment(12, 19, 12, 5).polyline({{6, 11}, {12, 5}, {18, 11}}).stroke();
}

void list(Pen& p) {
  for (double y : {6.0, 12.0, 18.0}) p.segment(9, y, 20, y);
  p.stroke();
  // The dots come after the stroke, since dot() would clear the unstroked lines.
  for (double y : {6.0, 12.0, 18.0}) p.dot(5, y, 1.1);
}

void grid(Pen& p) {
  // Four 6.5-unit squares with a gap of 3 units between them.
  p.rounded(4, 4, 10.5, 10.5, 1.5).rounded(13.5, 4, 20, 10.5, 1.5);
  p.rounded(4, 13.5, 10.5, 20, 1.5).rounded(13.5, 13.5, 20, 20, 1.5);
  p.stroke();
}

void sort(Pen& p) {
  p.segment(8, 19, 8, 5).polyline({{4.5, 8.5}, {8, 5}, {11.5, 8.5}});
  p.segment(16, 5, 16, 19).polyline({{12.5, 15.5}, {16, 19}, {19.5, 15.5}});
  p.stroke();
}

void view_options(Pen& p) {
  // Three sliders; each line breaks around its knob.
  struct Slider {
    double y, knob;
  };
  for (const Slider s : {Slider{6, 15}, Slider{12, 9}, Slider{18, 14}}) {
    // Each line stops 2 units either side of its knob, the knob's radius, so it meets the circle's
    // edge without crossing it.
    p.segment(4, s.y, s.knob - 2, s.y).segment(s.knob + 2, s.y, 20, s.y);
    p.circle(s.knob, s.y, 2);
  }
  p.stroke();
}

void extract(Pen& p) {
  // An open box with an arrow leaving it.
  p.polyline({{5, 11}, {5, 18.5}}).arc_back(6.5, 18.5, 1.5, 180, 90).line(17.5, 20);
  p.arc_back(17.5, 18.5, 1.5, 90, 0).line(19, 11);
  // The rim leaves a gap from 9 to 15, where the arrow rises out of the box.
  p.segment(5, 11, 9, 11).segment(15, 11, 19, 11);
  p.segment(12, 16, 12, 3.5).polyline({{8.5, 7}, {12, 3.5}, {15.5, 7}});
  p.stroke();
}

void close_x(Pen& p) {
  p.segment(6, 6, 18, 18).segment(18, 6, 6, 18).stroke();
}

void search(Pen& p) {
  p.circle(10.5, 10.5, 6.5);
  // The handle starts about 6.8 units from the centre (4.8 × √2), just outside the 6.5 radius.
  p.segment(15.3, 15.3, 20.5, 20.5);
  p.stroke();
}

void plus(Pen& p) {
  p.segment(12, 5, 12, 19).segment(5, 12, 19, 12).stroke();
}
void check(Pen& p) {
  p.polyline({{5, 12.5}, {10, 17.5}, {19.5, 7}}).stroke();
}
void chevron_right(Pen& p) {
  p.polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}).stroke();
}

// ---- State badges ----------------------------------------------------------------------------
// Badges are drawn small (often 10 … 15 px), so they use few, bold strokes.

void error(Pen& p) {
  // A circle holding an exclamation bar, with its dot drawn after the stroke.
  p.circle(12, 12, 9);
  p.segment(12, 7, 12, 12.5);
  p.stroke();
  p.dot(12, 16.3, 1.2);
}

void pending(Pen& p) {
  p.circle(12, 12, 9);
  p.polyline({{12, 7}, {12, 12}, {15.5, 14}});
  p.stroke();
}

void download(Pen& p) {
  p.segment(12, 3.5, 12, 16.5).polyline({{6.5, 11}, {12, 16.5}, {17.5, 11}});
  p.segment(5, 20.5, 19, 20.5);
  p.stroke();
}

void upload(Pen& p) {
  p.segment(12, 20.5, 12, 7.5).polyline({{6.5, 13}, {12, 7.5}, {17.5, 13}});
  p.segment(5, 3.5, 19, 3.5);
  p.stroke();
}

void cloud(Pen& p) {
  // Three lobes meeting where their circles cross, on a flat base.
  p.move(7, 19).arc(7, 14.5, 4.5, 90, 270.29).arc(12.5, 10.5, 5.5, 185.22, 355.93);
  p.arc(17, 14.5, 4.5, 282.66, 450).close();
  p.stroke();
}

void pin(Pen& p) {
  p.segment(8.5, 3.5, 15.5, 3.5);
  p.polyline({{10, 3.5}, {10, 9}, {6.5, 13}, {17.5, 13}, {14, 9}, {14, 3.5}});
  p.segment(12, 13, 12, 20.5);
  p.stroke();
}

void replicated(Pen& p) {
  // A front square, with two edges of the square behind it showing above and to the left.
  p.rounded(8.5, 8.5, 20.5, 20.5, 2);
  p.move(4, 15.5).line(4, 5.5).arc(5.5, 5.5, 1.5, 180, 270).line(15.5, 4);
  p.stroke();
}

void unreplicated(Pen& p) {
  p.rounded(5, 5, 19, 19, 2);
  p.segment(3.5, 3.5, 20.5, 20.5);
  p.stroke();
}

void link_arrow(Pen& p) {
  p.move(6, 19).line(6, 13).arc(11, 13, 5, 180, 270).line(17.5, 8);
  p.polyline({{14, 4.5}, {17.5, 8}, {14, 11.5}});
  p.stroke();
}

void broken_link(Pen& p) {
  // link_arrow has already stroked, so the slash starts a fresh path and gets a stroke of its own.
  link_arrow(p);
  p.segment(4, 4, 20, 20);
  p.stroke();
}

void local(Pen& p) {
  p.rounded(5, 5, 19, 15.5, 1.5);
  p.segment(3, 19, 21, 19);
  p.stroke();
}

}  // namespace

Icon icon_for_path(const std::filesystem::path& path, bool is_dir) {
  // A directory always gets the folder icon, whatever its name. Other paths are matched by the
  // file kind of their native string.
  if (is_dir) return Icon::Folder;
  switch (vemo_sys::file_kind_for(path.native())) {
    case vemo_sys::FileKind::Image:
      return Icon::FileImage;
    case vemo_sys::FileKind::Video:
      return Icon::FileVideo;
    case vemo_sys::FileKind::Audio:
      return Icon::FileAudio;
    case vemo_sys::FileKind::Archive:
      return Icon::FileArchive;
    case vemo_sys::FileKind::Code:
      return Icon::FileCode;
    case vemo_sys::FileKind::Document:
      return Icon::FileDocument;
    case vemo_sys::FileKind::Spreadsheet:
      return Icon::FileSpreadsheet;
    case vemo_sys::FileKind::Presentation:
      return Icon::FilePresentation;
    case vemo_sys::FileKind::Pdf:
      return Icon::FilePdf;
    case vemo_sys::FileKind::Font:
      return Icon::FileFont;
    case vemo_sys::FileKind::Config:
      return Icon::FileConfig;
    case vemo_sys::FileKind::Book:
      return Icon::FileBook;
    case vemo_sys::FileKind::Text:
      return Icon::FileText;
    case vemo_sys::FileKind::Other:
      return Icon::File;
  }
  // Reached only by a value outside the listed kinds, which then falls back to the plain file
  // icon.
  return Icon::File;
}

void draw_icon(Painter& painter, Icon icon, const Rect& box, Color color, double stroke_width) {
  // Draws nothing for an invalid box, a fully transparent colour, or a stroke width that is not
  // positive; the negated test also rejects NaN.
  if (!box.is_valid() || color.a <= 0 || !(stroke_width > 0)) return;
  // Icons keep to the square centred in the box; round caps and dots reach out by the stroke.
  const double side = std::min(box.width(), box.height());
  const Rect square =
      Rect::from_size(box.x0 + (box.width() - side) / 2, box.y0 + (box.height() - side) / 2, side, side);
  // When recording, the icon is only entered as one operation covering the square grown by the
  // stroke width, since round caps and dots reach that far; nothing is rasterised.
  if (detail::PaintRecorder* recorder = painter.recorder()) {
    recorder->add(square.inset(-stroke_width),
                  detail::PaintKey(kIconOp).add(std::uint64_t(icon)).add(square).add(color).add(stroke_width));
    return;
  }
  // Returns early when the painter's skips() answers true for the same grown square that recording
  // uses.
  if (painter.skips(square.inset(-stroke_width))) return;
  Pen p(painter.native(), box, color, stroke_width);
  // The sheet strokes itself before the mark is built, so the two parts are stroked separately.
  auto in_sheet = [&p](void (*mark)(Pen&)) {
    sheet(p);
    mark(p);
  };
  // Each case returns the drawing function's void result. Documents reuses the text-file picture,
  // and FileBook draws a book without a sheet.
  switch (icon) {
    case Icon::Folder:
      return folder(p);
    case Icon::File:
      return sheet(p);
    case Icon::FileText:
      return in_sheet(text_lines);
    case Icon::FileImage:
      return in_sheet(image_mark);
    case Icon::FileVideo:
      return in_sheet(video_mark);
    case Icon::FileAudio:
      return in_sheet(audio_mark);
    case Icon::FileArchive:
      return in_sheet(archive_mark);
    case Icon::FileCode:
      return in_sheet(code_mark);
    case Icon::FileDocument:
      return in_sheet(document_mark);
    case Icon::FileSpreadsheet:
      return in_sheet(spreadsheet_mark);
    case Icon::FilePresentation:
      return in_sheet(presentation_mark);
    case Icon::FilePdf:
      return in_sheet(pdf_mark);
    case Icon::FileFont:
      return in_sheet(font_mark);
    case Icon::FileConfig:
      return in_sheet(config_mark);
    case Icon::FileBook:
      return book(p);
    case Icon::Home:
      return home(p);
    case Icon::Desktop:
      return desktop(p);
    case Icon::Documents:
      return in_sheet(text_lines);
    case Icon::Downloads:
      return downloads(p);
    case Icon::Pictures:
      return pictures(p);
    case Icon::Music:
      return music(p);
    case Icon::Videos:
      return videos(p);
    case Icon::Workspace:
      return workspace(p);
    case Icon::Root:
      return root(p);
    case Icon::Trash:
      return trash(p);
    case Icon::Back:
      return back(p);
    case Icon::Forward:
      return forward(p);
    case Icon::Up:
      return up(p);
    case Icon::List:
      return list(p);
    case Icon::Grid:
      return grid(p);
    case Icon::Sort:
      return sort(p);
    case Icon::ViewOptions:
      return view_options(p);
    case Icon::Extract:
      return extract(p);
    case Icon::Close:
      return close_x(p);
    case Icon::Search:
      return search(p);
    case Icon::Plus:
      return plus(p);
    case Icon::Check:
      return check(p);
    case Icon::ChevronRight:
      return chevron_right(p);
    case Icon::Error:
      return error(p);
    case Icon::Pending:
      return pending(p);
    case Icon::Download:
      return download(p);
    case Icon::Upload:
      return upload(p);
    case Icon::Cloud:
      return cloud(p);
    case Icon::Pin:
      return pin(p);
    case Icon::Replicated:
      return replicated(p);
    case Icon::Unreplicated:
      return unreplicated(p);
    case Icon::Local:
      return local(p);
    case Icon::Link:
      return link_arrow(p);
    case Icon::BrokenLink:
      return broken_link(p);
  }
}

}  // namespace vemo_ui::icons
