#!/usr/bin/env python3
"""The README's recipes for large jobs, run as written: the GNU parallel recipe with two shards,
and the Slurm array script run as its two array tasks would be. Every piece of every document
must come out exactly once."""
import os
import shutil
import subprocess
import tempfile
import unittest

from samplepieces import piece_names, sample_pages

SOURCE = os.environ["QUILLORY_SOURCE_DIR"]
BUILD = os.environ["QUILLORY_BUILD_DIR"]
SCALE = os.path.join(SOURCE, "dist", "scale")
PAGES_PER_PIECE = 3


class ScaleRecipes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tst-scale-")
        samples = os.path.join(BUILD, "Samples")
        pages = sample_pages()
        docs = os.path.join(cls.work, "docs")
        os.makedirs(os.path.join(docs, "more"))
        # Four documents, one of them in a sub-folder under a name with spaces and non-ASCII letters.
        cls.documents = {}
        for name, count in pages.items():
            shutil.copy(os.path.join(samples, name), os.path.join(docs, name))
            cls.documents[name] = count
        odt = next(name for name in pages if name.endswith(".odt"))
        shutil.copy(os.path.join(samples, odt), os.path.join(docs, "more", "Führer – Küste.odt"))
        cls.documents["Führer – Küste.odt"] = pages[odt]
        cls.list = os.path.join(cls.work, "docs.list")
        with open(cls.list, "wb") as out:
            subprocess.run(["find", docs, "-type", "f", "-print0"], stdout=out, check=True)
        cls.env = dict(os.environ, LIST=cls.list, PAGES=str(PAGES_PER_PIECE),
                       PATH=BUILD + os.pathsep + os.environ["PATH"])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def pieces_folder(self, name):
        folder = os.path.join(self.work, name)
        os.mkdir(folder)
        return folder

    def assertEveryPieceOnce(self, folder, printed):
        expected = sorted(p for name, count in self.documents.items()
                          for p in piece_names(name, count, PAGES_PER_PIECE))
        self.assertEqual(len(expected), 3 + 2 + 2 + 2)
        self.assertEqual(sorted(os.listdir(folder)), expected)
        # Each piece was saved once: a document handled by two shards would be printed twice.
        self.assertEqual(sorted(printed), [os.path.join(folder, p) for p in expected])

    def test_parallel_recipe_splits_every_document_once(self):
        folder = self.pieces_folder("parallel")
        env = dict(self.env, PIECES=folder, SHARDS="2", XDG_CACHE_HOME=os.path.join(self.work, "cache"))
        ran = subprocess.run(["sh", os.path.join(SCALE, "split-parallel.sh")], env=env,
                             capture_output=True, text=True, timeout=900)
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEveryPieceOnce(folder, ran.stdout.splitlines())

    def test_slurm_array_tasks_split_every_document_once(self):
        folder = self.pieces_folder("slurm")
        tasks = []
        for task in (1, 2):
            env = dict(self.env, PIECES=folder, SLURM_ARRAY_TASK_ID=str(task),
                       SLURM_ARRAY_TASK_MIN="1", SLURM_ARRAY_TASK_COUNT="2", TMPDIR=self.work)
            tasks.append(subprocess.Popen(["bash", os.path.join(SCALE, "split-array.sbatch")],
                                          env=env, stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE, text=True))
        printed = []
        for task in tasks:
            out, err = task.communicate(timeout=900)
            self.assertEqual(task.returncode, 0, err)
            self.assertTrue(out, "each task gets documents")
            printed += out.splitlines()
        self.assertEveryPieceOnce(folder, printed)

    def test_readme_quotes_the_parallel_recipe(self):
        with open(os.path.join(SCALE, "split-parallel.sh"), encoding="utf-8") as f:
            recipe = [line for line in f.read().splitlines()
                      if line.strip() and not line.startswith("#") and line != "set -eu"]
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        quoted = "\n".join(recipe)
        self.assertTrue(quoted in readme, "README.md does not quote split-parallel.sh:\n" + quoted)


if __name__ == "__main__":
    unittest.main(verbosity=2)
