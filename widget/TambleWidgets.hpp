#pragma once

namespace vorelo {

// The widget process: hosts the one Today widget in a desktop window.
//   --family small|medium   the size to show (small by default)
//   --preview               the gallery's preview: the sample record, never the user's data
// With VORELO_WIDGET_TRACE set, every entry shown is also written to standard output as one line.
struct TambleWidgets {
    static int main(int argc, char **argv);
};

} // namespace vorelo
