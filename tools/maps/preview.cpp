// Review pictures: a province map with rough stand-ins for the castles and labels the game
// draws over it, so that the contact sheet shows whether the layout reads well.
#include <cairo.h>
#include <pango/pangocairo.h>

#include "tools/maps/province_maps.h"

namespace maps {

namespace {

// Draws s in a fixed 11px font at (x, y) in the given colour. When vertical, every UTF-8 character
// is put on a line of its own, with its byte length read from the lead byte.
void text(cairo_t* cr, const std::string& s, double x, double y, bool vertical, double r, double g, double b) {
    PangoLayout* lay = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string("IPAGothic 11px");
    pango_layout_set_font_description(lay, fd);
    std::string t = s;
    if (vertical) {
        // one character a line
        t.clear();
        for (size_t i = 0; i < s.size();) {
            // A lead byte 0xxxxxxx starts a one-byte character, 110xxxxx two bytes, 1110xxxx
            // three, and anything else four. For example, a string starting with byte 0xE8 takes n
            // = 3.
            size_t n = (s[i] & 0x80) == 0 ? 1 : (s[i] & 0xE0) == 0xC0 ? 2 : (s[i] & 0xF0) == 0xE0 ? 3 : 4;
            if (!t.empty()) t += "\n";
            t += s.substr(i, n);
            i += n;
        }
        pango_layout_set_spacing(lay, 0);
    }
    pango_layout_set_text(lay, t.c_str(), -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, lay);
    pango_font_description_free(fd);
    g_object_unref(lay);
}

}  // namespace

// Draws on a copy of the picture through a cairo surface laid over its pixels in place. The RGB24
// format with a stride of 4 bytes a pixel must match how Image stores px. Castle boxes with their
// names come first, then the labels on top.
Image province_preview(const Image& picture, const Provinces& prov, const Castles& cs, const Layout& L) {
    Image img = picture;
    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(img.px.data()),
                                                                CAIRO_FORMAT_RGB24, img.w, img.h, img.w * 4);
    cairo_t* cr = cairo_create(surf);
    for (auto& c : L.castles) {
        cairo_rectangle(cr, c.x + 0.5, c.y + 0.5, BOX - 1, BOX - 1);
        cairo_set_source_rgba(cr, 0.15, 0.12, 0.1, 0.55);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, c.x + 12, c.y + 4, 24, 24);
        cairo_set_source_rgb(cr, 0.95, 0.93, 0.88);
        cairo_fill(cr);
        text(cr, cs.siro[c.siro].name, c.x + 1, c.y + 32, false, 1, 1, 1);
    }
    for (auto& l : L.labels) {
        cairo_rectangle(cr, l.x, l.y, l.vertical ? 16 : 64, l.vertical ? 64 : 16);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_fill(cr);
        std::string s = "\xE8\x87\xB3" + name_compact(prov.name[cs.siro[l.key].kuni]);  // 至
        text(cr, s, l.x + 2, l.y + 1, l.vertical, 1, 1, 1);
    }
    cairo_destroy(cr);
    // Flushing before the surface goes makes sure all drawing has reached img's pixels before img
    // is returned.
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    return img;
}

}  // namespace maps
