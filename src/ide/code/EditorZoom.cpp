#include "ide/code/EditorZoom.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QTimer>

namespace {

enum class TZoomKey
{
    None,
    In,
    Out,
    Reset,
};

// Ctrl with "+" (also "=" on the same key without Shift, and the keypad's), "-" or "0".
TZoomKey ZoomKeyOf(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::ControlModifier)
        return TZoomKey::None;
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return TZoomKey::In;
    case Qt::Key_Minus: return TZoomKey::Out;
    case Qt::Key_0: return TZoomKey::Reset;
    default: return TZoomKey::None;
    }
}

} // namespace

TEditorZoom::TEditorZoom(QsciScintilla* editor) : QObject(editor), Editor(editor)
{
    editor->installEventFilter(this);
    // Again once the window has set the editor up: the filter installed last sees keys first, and
    // the console's own key handling would otherwise take the zoom keys.
    QTimer::singleShot(0, this, [this] { Editor->installEventFilter(this); });
}

bool TEditorZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Editor || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const TZoomKey zoom = ZoomKeyOf(*key);
    if (zoom == TZoomKey::None)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claims the key, so that it comes back as a key press instead of a window's shortcut.
        key->accept();
        return true;
    }
    switch (zoom) {
    case TZoomKey::In: Editor->zoomIn(); break;
    case TZoomKey::Out: Editor->zoomOut(); break;
    case TZoomKey::Reset:
        // Back to the size the window gives it (larger in projector mode).
        Editor->zoomTo(Editor->property("tolmoBaseZoom").toInt());
        break;
    case TZoomKey::None: break;
    }
    return true;
}
