// The alert's layout: the window grows to the right for labels too wide
// for their buttons and downwards for texts too long for their boxes, and
// the controls move with it. Buttons 1 and 2 keep to the right of the
// bottom row (button 1 rightmost), button 3 to its left.

#include "shell/alerts/VDriverAlert.h"
#include "shell/controls/PushButton.h"

#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace Pictorion {

void VDriverAlert::LayoutControls() {
    grownRight_ = grownDown_ = 0;
    if (!Live()) return;
    PushButton* b1 = Button(1);
    PushButton* b2 = Button(2);
    PushButton* b3 = Button(3);
    auto width = [](PushButton* b) { return int(b->GetControlRef()->bounds().width()); };
    int T = 0;
    // Grows the window to the right to give `need`; the growth.
    auto grow = [&](int need) {
        const int G = std::max(0, need - Frame().width());
        if (G > 0) SizeCustomWindowBy(int16_t(G), 0);
        T += G;
        return G;
    };
    auto move = [](PushButton* b, int dh) { b->MoveCustomControlBy(int16_t(dh), 0); };
    auto widen = [](PushButton* b, int dw) { b->SizeCustomControlBy(int16_t(dw), 0); };

    if (b1 && !b2 && !b3) {
        const int x1 = b1->ExtraLabelWidth();
        if (x1 > 0) {
            const int G = grow(x1 + width(b1) + 90);
            move(b1, G - x1);
            widen(b1, x1);
        }
    } else if (b1 && b2 && !b3) {
        int w1 = width(b1);
        const int w2 = width(b2);
        const int x1 = b1->ExtraLabelWidth(), x2 = b2->ExtraLabelWidth();
        if (x1 > 0) {
            const int G = grow(x1 + w1 + w2 + 102);
            move(b1, G - x1);
            move(b2, G - x1);
            widen(b1, x1);
            w1 += x1;
        }
        if (x2 > 0) {
            const int G = grow(w1 + x2 + w2 + 102);
            move(b1, G);
            move(b2, G - x2);
            widen(b2, x2);
        }
    } else if (b1 && b2 && b3) {
        int w1 = width(b1), w2 = width(b2);
        const int w3 = width(b3);
        const int x1 = b1->ExtraLabelWidth(), x2 = b2->ExtraLabelWidth(),
                  x3 = b3->ExtraLabelWidth();
        if (x1 > 0) {
            const int G = grow(x1 + w1 + w2 + w3 + 126);
            move(b1, G - x1);
            move(b2, G - x1);
            widen(b1, x1);
            w1 = width(b1);
        }
        if (x2 > 0) {
            const int G = grow(w1 + x2 + w2 + w3 + 126);
            move(b1, G);
            move(b2, G - x2);
            widen(b2, x2);
            w2 = width(b2);
        }
        if (x3 > 0) {
            // Button 3 keeps its left edge.
            const int G = grow(w1 + x3 + w2 + w3 + 126);
            move(b1, G);
            move(b2, G);
            widen(b3, x3);
        }
    }
    Widgetry::StaticText* title = TitleText();
    Widgetry::StaticText* message = MessageText();
    for (Widgetry::StaticText* text : {title, message})
        if (text && T) text->SizeCustomControlBy(int16_t(T), 0);

    // Downwards: what the title and the message need beyond their boxes.
    const int t = title ? title->GetTextDeltaSpace() : 0;
    int V = std::max(t, 0);
    int m = 0;
    if (message) {
        m = message->GetTextDeltaSpace();
        if (m > 0) V += m;
    } else if (V > 0) {
        // The title may grow into the hidden message's box first.
        plat::HIControlRef box = FindControl(kMessageTextID);
        const int titleBottom = title->GetControlRef()->bounds().bottom;
        V = box ? std::max(0, titleBottom + V - box->bounds().bottom) : V;
    }
    if (t > 0) title->SizeCustomControlBy(0, int16_t(t));
    if (V > 0) {
        SizeCustomWindowBy(0, int16_t(V));
        if (message) {
            message->MoveCustomControlBy(0, int16_t(t));
            message->SizeCustomControlBy(0, int16_t(m));
        }
        for (PushButton* b : {b1, b2, b3})
            if (b) b->MoveCustomControlBy(0, int16_t(V));
    }
    grownRight_ = T;
    grownDown_ = std::max(V, 0);
    plat::windowServer().invalidate(Live(), Frame());
}

} // namespace Pictorion
