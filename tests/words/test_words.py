"""Every word a player reads outside the game's picture, in each language it
is said in: each place's one table holds every message in English and in
Japanese, every message the code says is in it, and the Japanese reads as
Japanese (no English word where a Japanese one exists: only names, file
names, keys and the like stay as they are)."""

import os
import re
import unittest
import xml.etree.ElementTree as ElementTree

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LANGUAGES = ("en", "ja")

# What stays in Latin letters in Japanese text: names and what is typed.
KEPT = re.compile(r"Pelmora|WebAssembly|Content-Security-Policy|script-src|'wasm-unsafe-eval'|python3 -m http\.server 8000|"
                  r"http://localhost:8000/|HTTP|Windows|pelmora\.(?:js|wasm)|\{\d\}|2D|\b[XZ]\b|&[A-Z]|ASCII")


def read(path):
    with open(os.path.join(TOP, path), encoding="utf-8") as f:
        return f.read()


def japanese_reads_as_japanese(test, text, where):
    left = KEPT.sub("", text)
    test.assertIsNone(re.search(r"[A-Za-z]{2,}", left), "%s: English in the Japanese: %r" % (where, text))
    # A name alone stays a name; anything more is said in Japanese.
    if left.strip(" &()."):
        test.assertRegex(text, r"[\u3040-\u30ff\u4e00-\u9fff]", "%s: no Japanese at all: %r" % (where, text))


def page_words():
    """The page's table (web_words.js): language: {message: text}."""
    source = read("platform/web/web_words.js")
    table = {}
    for language in LANGUAGES:
        block = re.search(r"\n    %s: \{\n(.*?)\n    \},\n" % language, source, re.S).group(1)
        entries = {}
        for name, value in re.findall(r"^      (\w+): ((?:'(?:[^'\\]|\\.)*'\s*\+?\s*)+),$", block, re.M | re.S):
            entries[name] = "".join(re.findall(r"'((?:[^'\\]|\\.)*)'", value)).replace("\\'", "'")
        table[language] = entries
    return table


def installer_words():
    """The installer's table (words.nsh): message: {language: text}."""
    table = {}
    for name, language, text in re.findall(r'^LangString (\w+) \$\{LANG_(\w+)\} "(.*)"$', read(
            "packaging/windows/words.nsh"), re.M):
        table.setdefault(name, {})[{"ENGLISH": "en", "JAPANESE": "ja"}[language]] = text
    return table


class Page(unittest.TestCase):
    def test_every_message_in_every_language(self):
        table = page_words()
        self.assertGreater(len(table["en"]), 20)
        self.assertEqual(sorted(table["en"]), sorted(table["ja"]))
        for name, text in table["ja"].items():
            japanese_reads_as_japanese(self, text, "the page's %s" % name)

    def test_every_message_the_page_says_is_in_the_table(self):
        table = page_words()
        said = set()
        for part in os.listdir(os.path.join(TOP, "platform", "web")):
            if part.endswith((".js", ".in")) and part != "web_words.js":
                text = read(os.path.join("platform", "web", part))
                said |= set(re.findall(r"(?:say|words|notice|Say)\('(\w+)'", text))
                said |= set(re.findall(r'data-words="(\w+)"', text))
        self.assertGreater(len(said), 15)
        self.assertEqual(sorted(said - set(table["en"])), [])


class Installer(unittest.TestCase):
    def test_every_message_in_every_language(self):
        table = installer_words()
        self.assertGreater(len(table), 5)
        for name, texts in table.items():
            self.assertEqual(sorted(texts), sorted(LANGUAGES), name)
            japanese_reads_as_japanese(self, texts["ja"], "the installer's %s" % name)

    def test_every_message_the_installer_says_is_in_the_table(self):
        said = set(re.findall(r"\$\((\w+)\)", read("packaging/windows/pelmora.nsi")))
        self.assertEqual(sorted(said - set(installer_words())), [])


class LinuxDesktop(unittest.TestCase):
    def test_the_menu_entry_says_each_thing_in_japanese(self):
        entry = dict(re.findall(r"^([\w\[\]]+)=(.*)$", read("packaging/io.github.pelmora.Pelmora.desktop"), re.M))
        for key in ("Name", "GenericName", "Comment", "Keywords"):
            self.assertIn(key + "[ja]", entry, key)
        for key in ("GenericName", "Comment", "Keywords"):
            japanese_reads_as_japanese(self, entry[key + "[ja]"], key)

    def test_the_appstream_data_says_each_thing_in_japanese(self):
        root = ElementTree.fromstring(read("packaging/io.github.pelmora.Pelmora.metainfo.xml.in"))
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        for element in ("summary",):
            found = {e.get(lang, "en"): e.text for e in root.findall(element)}
            self.assertEqual(sorted(found), sorted(LANGUAGES), element)
            japanese_reads_as_japanese(self, found["ja"], element)
        paragraphs = root.find("description").findall("p")
        english = [p for p in paragraphs if p.get(lang) is None]
        japanese = [p for p in paragraphs if p.get(lang) == "ja"]
        self.assertEqual(len(english), len(japanese))
        for p in japanese:
            japanese_reads_as_japanese(self, " ".join(p.text.split()), "the description")

    def test_a_japanese_manual_page_beside_the_english_one(self):
        english = read("packaging/pelmora.6.in")
        japanese = read("packaging/pelmora.ja.6.in")
        self.assertEqual(len(re.findall(r"^\.SH ", english, re.M)), len(re.findall(r"^\.SH ", japanese, re.M)))
        self.assertIn('"Pelmora @PROJECT_VERSION@"', japanese)


if __name__ == "__main__":
    unittest.main()
