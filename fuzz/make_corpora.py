#!/usr/bin/env python3
"""Seeds the fuzzers' corpora from the game's content and writes their dictionary.

    fuzz/make_corpora.py WORK_DIR --dictionary-words WORDS_FILE [--pavouk PAVOUK]

WORK_DIR/corpus/<harness>/ gets every content file the harness stands in for (large scenes in pieces), and the saved inputs of
fuzz/inputs/<harness>/ (files already there, and what the fuzzers added, stay). WORK_DIR/json.dict
gets the words of the description tables (WORDS_FILE, from fuzz_dictionary), every key of every content
JSON file, the short words the files use as values, and JSON's own tokens. With PAVOUK (the game), the
settings store and the recording reader are seeded with files the game itself wrote.
"""

import argparse
import json
import pathlib
import shutil
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
INPUTS = ROOT / "fuzz" / "inputs"

# The content files each harness stands in for.
SEEDS = {
    "scene_file": ["scenes/*.json"],
    "template_file": ["templates/**/*.json", "resources/**/*.json"],
    "material": ["materials/**/*.json"],
    "mesh_recipe": ["meshes/**/*.json"],
    "sound_recipe": ["sounds/**/*.json"],
    "clip_file": ["anims/*.json"],
    "controller": ["anims/*.controller.json"],
    "bindings": [],
    "input_script": [],
    "build_list": ["build.json"],
    "weapon_catalogue": ["catalogue/*.json"],
    "links": ["links.json"],
    "ads": ["ads.json"],
    "settings_store": [],
    "recording": [],
}

# Values that readers treat specially: numbers no float or int holds, and the edges of the types.
EDGE_TOKENS = ["1e400", "-1e999", "1e38", "3.5e38", "-0", "2147483647", "2147483648", "-2147483649",
               "4294967296", "9007199254740993", "1e-320", "0.0000001", "65536", "100000"]
JSON_TOKENS = ["{", "}", "[", "]", ":", ",", "true", "false", "null", '""', "\"\\u0000\"", "\"\\ud800\"",
               "\"..\"", "\"../\"", "\"/\"", "\"#\"", "\"#0\""]


def seed_name(path: pathlib.Path) -> str:
    return "content-" + str(path.relative_to(CONTENT)).replace("/", "-")


def add_file(corpus: pathlib.Path, name: str, data: bytes) -> None:
    target = corpus / name
    if not target.exists():
        target.write_bytes(data)


def content_files(patterns):
    for pattern in patterns:
        for path in sorted(CONTENT.glob(pattern)):
            if path.is_file():
                yield path


# Content that takes most of a second to build under the sanitizers is left out of the seeds, so that no
# seed ends a fuzzer's run on its own: sounds of many seconds (music, ambient beds) and the levels'
# terrains (a mutation of a smaller one still reaches the same code).
LONGEST_SOUND_SECONDS = 6
LARGEST_TERRAIN_M2 = 200 * 200


def quick_to_build(harness: str, path: pathlib.Path) -> bool:
    if harness not in ("sound_recipe", "mesh_recipe"):
        return True
    try:
        doc = json.loads(path.read_text(encoding="utf-8"))
    except (ValueError, UnicodeDecodeError):
        return True
    if not isinstance(doc, dict):
        return True
    if harness == "sound_recipe":
        ends = [doc.get("duration", 0)] + [layer.get("start", 0) + layer.get("duration", 0)
                                           for layer in doc.get("layers", []) if isinstance(layer, dict)]
        return max(ends) <= LONGEST_SOUND_SECONDS
    for part in doc.get("parts", []):
        if isinstance(part, dict) and part.get("shape") == "terrain":
            size = part.get("size", [100, 100])
            if size[0] * size[1] > LARGEST_TERRAIN_M2:
                return False
    return True


def harness_seeds(harness: str):
    patterns = SEEDS[harness]
    files = [f for f in content_files(patterns) if quick_to_build(harness, f)]
    if harness == "clip_file":
        files = [f for f in files if not f.name.endswith(".controller.json")]
    return files


# A whole level takes most of a second to load under the sanitizers, and its mutations longer: the
# fuzzer gets a level as pieces of a few top-level objects each instead (whole only below this size).
WHOLE_SCENE_BYTES = 8 << 10
SCENE_PIECE_OBJECTS = 4


def scene_pieces(path: pathlib.Path):
    """(name, bytes) seeds of one scene file: itself when small, else pieces of its top-level objects."""
    data = path.read_bytes()
    if len(data) <= WHOLE_SCENE_BYTES:
        yield seed_name(path), data
        return
    scene = json.loads(data)
    objects = scene.get("objects", [])
    for first in range(0, len(objects), SCENE_PIECE_OBJECTS):
        piece = dict(scene, objects=objects[first:first + SCENE_PIECE_OBJECTS])
        yield "%s-objects-%d" % (seed_name(path), first), json.dumps(piece, indent=1).encode()


def game_settings(pavouk: pathlib.Path) -> bytes:
    """A settings database as the game writes it: a few stored values, closed cleanly."""
    with tempfile.TemporaryDirectory(prefix="pavouk-fuzz-seed-") as data:
        subprocess.run([str(pavouk), "--headless", "--data-dir", data, "--scene", "loading", "--frames", "2",
                        "--set", "level=3", "--set", "money=1200", "--set", "SetQualityLevel=2", "--set", "Xosa=60.5"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        return (pathlib.Path(data) / "settings.db").read_bytes()


def game_recording(pavouk: pathlib.Path) -> bytes:
    """A recording as the game writes it: the loading screen and the menu under a scripted input."""
    script = INPUTS / "input_script" / "seed-every-verb.json"
    with tempfile.TemporaryDirectory(prefix="pavouk-fuzz-seed-") as data:
        run = pathlib.Path(data) / "run.json"
        subprocess.run([str(pavouk), "--headless", "--data-dir", data, "--scene", "menu", "--frames", "12",
                        "--input-script", str(script), "--record", str(run), "--hash-every", "4"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        return run.read_bytes()


def json_words(value, keys: set, words: set) -> None:
    if isinstance(value, dict):
        for k, v in value.items():
            keys.add(k)
            json_words(v, keys, words)
    elif isinstance(value, list):
        for v in value:
            json_words(v, keys, words)
    elif isinstance(value, str) and 0 < len(value) <= 32 and "\n" not in value:
        words.add(value)


def dict_entry(text: str) -> str:
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\x%02x" % byte)
    return '"' + "".join(out) + '"'


def write_dictionary(work: pathlib.Path, words_file: pathlib.Path) -> int:
    keys, words = set(), set()
    for path in sorted(CONTENT.glob("**/*.json")):
        try:
            json_words(json.loads(path.read_text(encoding="utf-8")), keys, words)
        except (ValueError, UnicodeDecodeError):
            pass
    entries = set(line.strip() for line in words_file.read_text().splitlines() if line.strip())
    entries.update(dict_entry(json.dumps(k)) for k in keys | words)
    entries.update(dict_entry(t) for t in EDGE_TOKENS + JSON_TOKENS)
    lines = sorted(entries)
    (work / "json.dict").write_text("# The words of the game's content files (fuzz/make_corpora.py).\n" +
                                    "\n".join(lines) + "\n")
    return len(lines)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("work", type=pathlib.Path)
    parser.add_argument("--dictionary-words", type=pathlib.Path, required=True)
    parser.add_argument("--pavouk", type=pathlib.Path)
    args = parser.parse_args()
    for harness in SEEDS:
        corpus = args.work / "corpus" / harness
        corpus.mkdir(parents=True, exist_ok=True)
        for path in harness_seeds(harness):
            if harness == "scene_file":
                for name, data in scene_pieces(path):
                    add_file(corpus, name, data)
            else:
                add_file(corpus, seed_name(path), path.read_bytes())
        if (INPUTS / harness).is_dir():
            for path in sorted((INPUTS / harness).iterdir()):
                if path.is_file():
                    add_file(corpus, "kept-" + path.name, path.read_bytes())
        if harness == "settings_store" and args.pavouk:
            data = game_settings(args.pavouk)
            add_file(corpus, "game-settings.db", data)
        if harness == "recording" and args.pavouk:
            add_file(corpus, "game-menu.json", game_recording(args.pavouk))
    print("fuzz corpora seeded in %s; dictionary of %d words" %
          (args.work / "corpus", write_dictionary(args.work, args.dictionary_words)))


if __name__ == "__main__":
    main()
