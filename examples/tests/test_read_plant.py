"""The Python example against tagsim's sample plant."""

import os
import subprocess
import unittest

from tagsim_process import TagsimProcess

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "read_plant.py")


class ReadPlantExample(unittest.TestCase):
    def test_snapshots_and_an_hour_of_history(self):
        # The sample plant keeps a value a minute for the last day.
        peer = TagsimProcess.sample_plant()
        try:
            run = subprocess.run(
                ["/usr/bin/python3", EXAMPLE, "127.0.0.1", str(peer.port), "engineer", "B1.FIC101.PV", "B1.RUN",
                 "W1.OPERATOR", "NO.SUCH"],
                capture_output=True, text=True, timeout=60, env=dict(os.environ, QVT_PASSWORD="pw"))
        finally:
            peer.stop()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("W1.OPERATOR", run.stdout)
        self.assertIn("张三", run.stdout)
        self.assertIn("NO.SUCH          error 161 标签不存在", run.stdout)
        # One value a minute over an hour, both ends included.
        self.assertRegex(run.stdout, r"History of B1\.FIC101\.PV: (60|61) values since")
        self.assertIn("History of B1.RUN:", run.stdout)


if __name__ == "__main__":
    unittest.main()
