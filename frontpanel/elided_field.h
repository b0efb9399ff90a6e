#pragma once

// A one-line text field that shows a long text elided in the middle
// ("/work/...bin/mcnp6") while it is not being edited, with the whole text
// as its tooltip. The field's text itself is never changed: the short form
// is a label over it, out of the way of the mouse, hidden while the field
// has the focus.

class QTextEdit;

namespace frontpanel {

void elideInTheMiddle(QTextEdit& field);

} // namespace frontpanel
