#pragma once

// Every size in pixels, whatever resolution the screen reports (the board's
// frame buffer reports whatever its driver says): the screen is taken to
// have 96 dots per inch, at which every size Qt derives (the style's icons,
// margins, spacings and the shift of a pressed key's caption, the margins
// of a rich-text document) is the number of pixels it names.
class PixelSizes
{
public:
    // Called before the application is made, which reads the screen.
    static void beforeApplication();
};
