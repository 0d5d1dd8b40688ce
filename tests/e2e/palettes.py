"""The 16 colours of common terminals as they come (ANSI order), and the
contrast of a colour pair (the WCAG ratio of relative luminances), to check
that every text the editor shows reads well whatever the user's terminal."""

PALETTES = {
    "xterm": "000000 cd0000 00cd00 cdcd00 0000ee cd00cd 00cdcd e5e5e5 "
             "7f7f7f ff0000 00ff00 ffff00 5c5cff ff00ff 00ffff ffffff",
    "kitty": "000000 cc0403 19cb00 cecb00 0d73cc cb1ed1 0dcdcd dddddd "
             "767676 f2201f 23fd00 fffd00 1a8fff fd28ff 14ffff ffffff",
    "VTE": "000000 c00000 00c000 c0c000 0000c0 c000c0 00c0c0 c0c0c0 "
           "3f3f3f ff3f3f 3fff3f ffff3f 3f3fff ff3fff 3fffff ffffff",
    "VTE Tango": "2e3436 cc0000 4e9a06 c4a000 3465a4 75507b 06989a d3d7cf "
                 "555753 ef2929 8ae234 fce94f 729fcf ad7fa8 34e2e2 eeeeec",
    "VTE GNOME": "171421 c01c28 26a269 a2734c 12488b a347ba 2aa1b3 d0cfcc "
                 "5e5c64 f66151 33d17a e9ad0c 2a7bde c061cb 33c7de ffffff",
    "Konsole Breeze": "232627 ed1515 11d116 f67400 1d99f3 9b59b6 1abc9c fcfcfc "
                      "7f8c8d c0392b 1cdc9a fdbc4b 3daee9 8e44ad 16a085 ffffff",
    "Linux console": "000000 aa0000 00aa00 aa5500 0000aa aa00aa 00aaaa aaaaaa "
                     "555555 ff5555 55ff55 ffff55 5555ff ff55ff 55ffff ffffff",
}

# The least contrast a text may have: the WCAG floor for large text and
# interface parts; terminal cells are small, so nothing below it will do.
MIN_CONTRAST = 3.0


def _luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(palette, fg, bg):
    """Contrast of ANSI colours fg on bg (0..15) in the named palette."""
    colours = PALETTES[palette].split()
    a, b = _luminance(colours[fg]), _luminance(colours[bg])
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def worst_contrast(fg, bg):
    """(ratio, palette) of the palette where the pair reads worst."""
    return min((contrast(p, fg, bg), p) for p in PALETTES)
