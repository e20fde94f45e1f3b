"""The typing corpus that the end-to-end tests and the benchmarks type, and how many of its lines
arrived exactly."""

from __future__ import annotations

import collections
import random
from pathlib import Path


def long_line() -> str:
    """2,000 characters: mostly ASCII, with 100 distinct characters that no US key types."""
    rng = random.Random(7)
    ascii_part = [chr(rng.randrange(0x20, 0x7F)) for _ in range(1900)]
    others = [chr(0x0100 + i) for i in range(50)] + [chr(0x4E00 + i) for i in range(50)]
    text = ascii_part + others
    rng.shuffle(text)
    return "".join(text)


# The tests' hard cases in one message, and the lines it arrives as.
CORPUS = ("+^%~(){}[] \"double\" 'single' `back` \\|/<>=_-*&#$@!?;:,.{ENTER}"
          "ÀÉÎõü àéîÕÜ ÿß € 漢字テスト 😀👍🏽{ENTER}"
          "   leading and trailing   {ENTER}"
          "literal{ENTER}splits{ENTER}")
CORPUS_LINES = ["+^%~(){}[] \"double\" 'single' `back` \\|/<>=_-*&#$@!?;:,.",
                "ÀÉÎõü àéîÕÜ ÿß € 漢字テスト 😀👍🏽",
                "   leading and trailing   ",
                "literal", "splits"]


def corpus() -> list[str]:
    """The benchmarks' lines: ASCII lines first, so that their throughput can be told from the
    same run."""
    prose = [
        "The quick brown fox jumps over the lazy dog while the band plays on.",
        "Pack my box with five dozen liquor jugs, then meet me at the usual place at 9.",
        "How vexingly quick daft zebras jump; sphinx of black quartz, judge my vow!",
        "Good game everyone, see you all tomorrow evening for the next round.",
        "Need 2 more players for the raid at 20:30 - whisper me if you want in.",
        "Selling 14 iron ore and 3 silk bolts, fair prices, trade window is open.",
    ]
    punctuation = [
        "+^%~(){}[]",
        "%{F4} ^a +{TAB} ~ {enter} {ENTER ",
        "!\"#$&'*,-./:;<=>?@\\_`|",
    ]
    long_line = ("Long line: " + " ".join(prose) + " ") * 8
    ascii_lines = [*prose, *punctuation, long_line[:2000]]
    accented = "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿßÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"
    accented_block = (accented * 9)[:500]
    other = [
        *(accented_block[i:i + 100] for i in range(0, 500, 100)),
        "Price: 5 € each, 20 € for five; €€€",
        "中文输入测试：你好，世界。日本語のテキスト、한국어 문장입니다",
        "Emoji: 😀 😃 👍 🎉 🚀 🌍 🔥 💬 end",
    ]
    return [*ascii_lines, *other]


def exact_lines(lines: list[str], typed: list[bytes]) -> int:
    """The corpus lines among those typed; a line may arrive broken in two, so they are matched
    as a multiset, not by position."""
    texts = [line.decode("utf-8", "replace") for line in typed]
    return sum((collections.Counter(lines) & collections.Counter(texts)).values())


def xdotool_file(folder: Path, lines: list[str]) -> Path:
    """The lines as one file for xdotool type, which types CR as Return."""
    path = folder / "corpus.txt"
    path.write_text("\r".join(lines) + "\r", encoding="utf-8")
    return path
