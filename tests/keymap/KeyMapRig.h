/*
 * Builds a key editor over a freshly reset keyboard model and solid-colour pictures, and gives
 * helpers that find skin items by id and click their centres. Rig owns the model, the picture
 * store and the editor. Open sets the selected key and layer, creates the editor, marks its result
 * as still open and shows it. Because the editor is held in a unique_ptr, a second Open destroys
 * the first editor, so a Rig holds at most one at a time. Every page background has its own grey
 * and hover and pressed use fixed colours, so a test can read one pixel to tell which state is
 * drawn.
 */
#pragma once

// The key editor over plain pictures, on one key and layer, with helpers that click its items as
// the mouse would.

#include <QList>
#include <QtTest>
#include <memory>
#include <vector>

#include "MouseScript.h"
#include "config/KeyboardConfig.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/KeyMapLayout.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"
#include "skin/SharedResources.h"

namespace keymap_test {

using namespace jq5m;
using Editor = CTarnDialogKeyMapSettings;

// Device codes.
inline constexpr int kA = 43;
inline constexpr int kS = 44;
inline constexpr int kB = 60;
inline constexpr int kY = 34;
inline constexpr int kCtrl = 67;
inline constexpr int kAlt = 69;

// A result no path of the editor gives: it is still open.
inline constexpr int kStillOpen = -1;

// Plain pictures: every page's background its own grey, one hover and one pressed colour.
inline QColor BackgroundColour(int pictureId) { return QColor(20 + pictureId % 50, 30, 40); }
// The page greys repeat for picture ids 50 apart: id 7 and id 57 both give (27, 30, 40). Hover is
// pure blue and pressed orange on every page, so these two never match a background.
inline const QColor kHoverColour(0, 0, 200);
inline const QColor kPressedColour(200, 100, 0);

// RGB32 has no alpha channel, so a pixel read back from a rendered frame equals the fill colour
// exactly.
inline QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Appends the items in order, so the list's order is the order of the initializer.
inline CRecordList ListOf(const std::vector<std::u16string>& items) {
    CRecordList list;
    for (const auto& item : items) list.Append(item);
    return list;
}

// The model and the pictures an editor needs, on one key and layer.
struct Rig {
    // The model defaults to 1. The device type is set before the key name tables are built and
    // before the defaults are reset; language and scale are also set before the reset.
    explicit Rig(int model = 1, const char* language = "en-US", float scale = 1.0f) {
        config.deviceType = model;
        config.BuildKeyNameTables();
        config.language = language;
        config.scale = scale;
        config.ResetToDefaults();
        // Pages run from 1 to kKeyMapPageCount, and each gets its background, hover and pressed
        // pictures sized to that page's layout for this model.
        for (int page = 1; page <= layout::kKeyMapPageCount; ++page) {
            const layout::DialogLayout& shown = layout::KeyMapLayoutFor(page, model);
            const int w = shown.width;
            const int h = shown.height;
            resources.SetPicture(shown.pictures.background,
                                 Solid(w, h, BackgroundColour(shown.pictures.background)));
            resources.SetPicture(shown.pictures.hover, Solid(w, h, kHoverColour));
            resources.SetPicture(shown.pictures.pressed, Solid(w, h, kPressedColour));
        }
        // The scroll bar skin and the virtual keyboard's three pictures are set too, so the
        // editor's scroll bars and the keyboard dialog it opens have pictures to draw.
        resources.SetPicture(layout::kScrollSkinPicture,
                             Solid(layout::kScrollSkinWidth, layout::kScrollSkinHeight, Qt::gray));
        const auto& vk = layout::kVirtualKeyboardLayout;
        for (int id : {vk.pictures.background, vk.pictures.hover, vk.pictures.pressed})
            resources.SetPicture(id, Solid(vk.width, vk.height, QColor(50, 50, 50)));
    }

    // Entry (key, layer) as the main window leaves it before opening the editor.
    Editor& Open(int key, int layer) {
        config.selectedKey = key;
        config.currentLayer = layer;
        editor = std::make_unique<Editor>(config, resources);
        // kStillOpen is a result no path of the editor gives, so after a click a test can tell an
        // editor that is still open from one that ended with OK or Cancel.
        editor->setResult(kStillOpen);
        editor->show();
        return *editor;
    }

    void Assign(int key, int layer, KeyMode mode, int code, const CRecordList& content = {}) {
        // EntryOf maps key and layer to one flat index, shared by the mode, code and content
        // arrays.
        const auto e = static_cast<std::size_t>(EntryOf(key, layer));
        config.mode[e] = static_cast<int>(mode);
        config.code[e] = code;
        config.content[e] = content;
    }

    int Mode(int key, int layer) const { return config.mode[std::size_t(EntryOf(key, layer))]; }
    int Code(int key, int layer) const { return config.code[std::size_t(EntryOf(key, layer))]; }

    CKeyboardConfig config;
    SharedResources resources;
    std::unique_ptr<Editor> editor;
};

// Scans the items in order and matches both the id and whether the item is text, so a caption and
// a picture item with the same id are told apart. When nothing matches, qFatal ends the run and no
// bad index is returned.
inline int IndexOf(const SkinnedDialog& dialog, int id, bool caption = false) {
    for (std::size_t i = 0; i < dialog.Items().size(); ++i) {
        const SkinItem& item = dialog.Items()[i];
        if (item.id == id && item.isText == caption) return static_cast<int>(i);
    }
    qFatal("no item %d", id);
}

inline const SkinItem& ItemOf(const SkinnedDialog& dialog, int id, bool caption = false) {
    return dialog.Items()[static_cast<std::size_t>(IndexOf(dialog, id, caption))];
}

// Uses the picture item (never the caption), converted to a QRect in the dialog's own coordinates.
inline QPoint CentreOf(const SkinnedDialog& dialog, int id) {
    return ToQRect(ItemOf(dialog, id).rect).center();
}

// Plays a press and release at the item's centre, so the dialog's own hit testing decides what was
// clicked, as it does for a real mouse. An item not drawn on the current page gets no action.
inline void Click(SkinnedDialog& dialog, int id) {
    test_support::Play(&dialog, test_support::ClickAt(CentreOf(dialog, id)));
}

// Clicks in list order; each click finishes before the next one starts.
inline void ClickAll(SkinnedDialog& dialog, const QList<int>& ids) {
    for (int id : ids) Click(dialog, id);
}

}  // namespace keymap_test
