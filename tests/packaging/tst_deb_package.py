#!/usr/bin/env python3
"""The Debian package as a user gets it: built by CPack from this build, unpacked into a temporary
root with dpkg -x (nothing installed, no container), and run from there."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from samplepieces import piece_names, sample_pages

SOURCE = os.environ["QUILLORY_SOURCE_DIR"]
BUILD = os.environ["QUILLORY_BUILD_DIR"]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def package_of(path):
    """The Debian package that holds a file, trying the path as given and merged-/usr forms."""
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        if p.startswith("/usr/"):
            candidates.append(p[len("/usr"):])
        else:
            candidates.append("/usr" + p)
    for p in candidates:
        found = run(["dpkg", "-S", p])
        if found.returncode == 0:
            return found.stdout.split(":")[0].strip()
    return None


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


class DebPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tst-deb-")
        packed = run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
                      "-B", os.path.join(cls.work, "cpack")], cwd=BUILD)
        if packed.returncode != 0:
            raise AssertionError("cpack failed:\n" + packed.stdout + packed.stderr)
        debs = [os.path.join(cls.work, "cpack", f) for f in os.listdir(os.path.join(cls.work, "cpack"))
                if f.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError(f"expected one .deb, found {debs}")
        cls.deb = debs[0]
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)
        cls.program = os.path.join(cls.root, "usr", "bin", "quillory-split")
        fields = run(["dpkg-deb", "--field", cls.deb, "Depends"], check=True).stdout
        cls.depends = {re.sub(r"\s*\(.*\)", "", alt).strip()
                       for dep in fields.split(",") for alt in dep.split("|")}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def files(self):
        for folder, _, names in os.walk(self.root):
            for name in names:
                yield os.path.join(folder, name)

    def test_everything_lives_under_usr(self):
        outside = [p for p in self.files() if not os.path.relpath(p, self.root).startswith("usr/")]
        self.assertEqual(outside, [])

    def test_depends_name_the_package_of_every_linked_library(self):
        elves = [p for p in self.files() if not os.path.islink(p) and is_elf(p)]
        self.assertTrue(any(p.endswith("/quillory-split") for p in elves), elves)
        self.assertTrue(any(p.endswith("/libquillory_cutter.so") for p in elves), elves)
        missing = {}
        for elf in elves:
            needed = re.findall(r"\(NEEDED\).*\[(.+)\]", run(["readelf", "-d", elf], check=True).stdout)
            resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", elf]).stdout, re.M))
            for soname in needed:
                path = resolved.get(soname)
                if path is None and soname.startswith("ld-linux"):
                    continue  # the dynamic loader, shown by ldd without "=>"; it is libc6's
                self.assertIsNotNone(path, f"{elf}: {soname} not found")
                package = package_of(path)
                self.assertIsNotNone(package, f"{path} belongs to no package")
                if package not in self.depends:
                    missing.setdefault(package, []).append(f"{os.path.basename(elf)}: {soname}")
        self.assertEqual(missing, {}, f"Depends: {sorted(self.depends)}")

    def test_depends_name_the_office_and_the_fonts_of_the_setup(self):
        self.assertIn("libreoffice-writer", self.depends)
        with open(os.path.join(SOURCE, "scripts", "setup.sh"), encoding="utf-8") as f:
            fonts = set(re.findall(r"\bfonts-[\w.+-]+", f.read()))
        self.assertTrue(fonts)
        self.assertEqual(fonts - self.depends, set())

    def test_unpacked_program_splits_a_sample(self):
        pages = sample_pages()
        name = sorted(pages)[0]
        shipped = [p for p in self.files() if os.path.basename(p) == name]
        self.assertEqual(len(shipped), 1, f"sample {name} in the package: {shipped}")
        real = os.path.realpath(self.program)
        self.assertTrue(real.startswith(os.path.realpath(self.root)), real)
        # The page cutter beside the unpacked program, not the build's, is the one the office loads.
        self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(real), "libquillory_cutter.so")))

        out = os.path.join(self.work, "pieces")
        os.mkdir(out)
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(self.work, "cache"))
        split = run([self.program, "--pages", "2", "--out", out, shipped[0]], env=env, timeout=600)
        self.assertEqual(split.returncode, 0, split.stderr)
        expected = piece_names(name, pages[name], 2)
        self.assertEqual(sorted(os.listdir(out)), sorted(expected))
        self.assertEqual(split.stdout.splitlines(), [os.path.join(out, p) for p in expected])
        for piece in expected:
            self.assertGreater(os.path.getsize(os.path.join(out, piece)), 0, piece)

    def long_options(self):
        text = run([self.program, "--help"], check=True).stdout
        return set(re.findall(r"(?<![\w-])--[A-Za-z0-9][\w-]*", text))

    def test_manual_page_renders_with_every_option(self):
        page = os.path.join(self.root, "usr", "share", "man", "man1", "quillory-split.1")
        env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8")
        shown = run(["man", "--nh", "--nj", "-l", page], env=env, check=True).stdout
        self.assertRegex(shown, r"NAME\s+quillory-split - split word-processor documents")
        for section in ("SYNOPSIS", "DESCRIPTION", "FILES", "EXAMPLES"):
            self.assertRegex(shown, rf"(?m)^{section}$")
        options = self.long_options()
        self.assertIn("--pages", options)
        self.assertEqual({o for o in options if o not in shown}, set())
        checked = run(["groff", "-man", "-Tutf8", "-ww", "-z", page])
        self.assertEqual((checked.returncode, checked.stderr), (0, ""))

    def complete(self, *words, cwd=None):
        """What the package's bash completion offers for the last of `words`."""
        script = os.path.join(self.root, "usr", "share", "bash-completion", "completions",
                              "quillory-split")
        quoted = " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
        shown = run(["bash", "--norc", "-c",
                     f'source "$0" && complete -p quillory-split >/dev/null && '
                     f"COMP_WORDS=(quillory-split {quoted}) COMP_CWORD={len(words)} && "
                     '_quillory_split 2>/dev/null; printf "%s\\n" "${COMPREPLY[@]}"', script],
                    cwd=cwd, check=True).stdout
        return [line for line in shown.splitlines() if line]

    def test_completion_offers_the_options(self):
        self.assertEqual(self.complete("--pag"), ["--pages"])
        offered = {o.rstrip("=") for o in self.complete("--")}
        self.assertEqual(self.long_options() - offered, set())

    def test_completion_offers_folders_for_the_output_folder(self):
        folder = os.path.join(self.work, "completion")
        os.makedirs(os.path.join(folder, "pieces"))
        open(os.path.join(folder, "report.docx"), "w").close()
        self.assertEqual(self.complete("--out", "", cwd=folder), ["pieces"])
        self.assertEqual(sorted(self.complete("", cwd=folder)), ["pieces", "report.docx"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
