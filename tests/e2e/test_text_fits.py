"""Text longer than its place: a menu entry longer than its menu (an
edited KP5730.OVL) is cut at the menu's width and leaves the rows below
it as they are."""
import unittest

from editor_support import Editor, resources_with

LONG_PRINT_MENU = b" `eT`Zhis view extra long@ `eA`Zll views@ `eC`Zomparison\r\n"
LONG_FILE_MENU = (b" `eL`Zoad a file and leave@ `eS`Zave@ `eD`Zelete@ `eE`Zxport CSV@ `eI`Zmport CSV@"
                  b" `eC`Zompare@ S`eh`Zell@ E`ex`Zit\r\n")


class LongMenuEntries(unittest.TestCase):
    def menu_rows(self, t, first):
        """The rows of the menu box whose first entry starts with `first`,
        each as the text between the box's side lines."""
        rows = t.text().split("\n")
        top = next(y for y, row in enumerate(rows) if "\u2551" + first in row)
        left = rows[top].index("\u2551" + first)
        right = rows[top].index("\u2551", left + 1)
        out = []
        for row in rows[top:]:
            if row[left] != "\u2551":
                break
            out.append(row[left + 1:right])
        return out

    def open_menu(self, resources, key, first):
        ed = Editor(resources=resources)
        self.addCleanup(ed.close)
        t = ed.start()
        t.key(key)
        t.wait_for(lambda: "\u2551" + first in t.text(), message="the menu")
        t.settle()
        return t

    def test_print_menu_entry_longer_than_the_menu(self):
        t = self.open_menu(resources_with("m_t_prn", LONG_PRINT_MENU), "Alt+P", " This view")
        rows = self.menu_rows(t, " This view")
        self.assertEqual(len(rows), 3, rows)
        self.assertTrue(" This view extra long".startswith(rows[0].rstrip()), rows)
        self.assertEqual([r.rstrip() for r in rows[1:]], [" All views", " Comparison"],
                         "the next entries as they were")

    def test_file_menu_entry_longer_than_the_menu(self):
        t = self.open_menu(resources_with("m_t_fil", LONG_FILE_MENU), "Alt+F", " Load a")
        rows = self.menu_rows(t, " Load a")
        self.assertEqual([r.rstrip() for r in rows[1:]],
                         [" Save", " Delete", " Export CSV", " Import CSV", " Compare", " Shell",
                          " Exit"],
                         "the entries below as they were")


if __name__ == "__main__":
    unittest.main()
