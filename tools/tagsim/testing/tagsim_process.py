"""tagsim as a peer process of the Python tests, examples and benchmarks,
started as tagsim_process.h starts it for the C++ ones: the build's
tagsim ($SW_BIN_DIR), on a port the system chooses, with its control file,
request record and tag file in a private temporary directory removed at
the end. The folder is on the PYTHONPATH the build gives them."""

import os
import select
import shutil
import subprocess
import tempfile
import time


class TagsimProcess:
    @classmethod
    def sample_plant(cls, arguments=()):
        """tagsim with its built-in sample plant."""
        return cls(None, arguments)

    def __init__(self, tags_text, arguments=()):
        bin_dir = os.environ.get("SW_BIN_DIR", "")
        program = os.path.join(bin_dir, "tagsim")
        if not os.access(program, os.X_OK):
            raise RuntimeError(f"no tagsim at {program} (set SW_BIN_DIR)")
        self.directory = tempfile.mkdtemp(prefix="tagsim-py-")
        self.record = os.path.join(self.directory, "record")
        control = os.path.join(self.directory, "control")
        open(control, "w").close()
        tag_options = []
        if tags_text is not None:
            tags = os.path.join(self.directory, "tags")
            with open(tags, "w", encoding="utf-8") as f:
                f.write(tags_text)
            tag_options = ["--tags", tags]
        # Later options win, so the caller's come last.
        self.process = subprocess.Popen(
            [program, "--listen", "127.0.0.1:0", "--control", control, "--record", self.record, *tag_options,
             *arguments],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.port = self._wait_for_port(10.0)

    def _wait_for_port(self, seconds):
        deadline = time.monotonic() + seconds
        line = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.2)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    break
                line += chunk
                if b"\n" in line:
                    first = line.split(b"\n", 1)[0].decode()
                    # "tagsim listening on HOST:PORT with N tags"
                    return int(first.split(" on ", 1)[1].split()[0].rsplit(":", 1)[1])
        self.stop()
        raise RuntimeError("tagsim did not start listening")

    def requests(self, command):
        """(frame length, flag2) of every request of a command code."""
        out = []
        try:
            with open(self.record, encoding="utf-8", errors="replace") as f:
                for line in f:
                    words = line.split()
                    if len(words) >= 3 and words[0] == str(command):
                        out.append((int(words[1]), int(words[2])))
        except FileNotFoundError:
            pass
        return out

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process.stdout:
            self.process.stdout.close()
        shutil.rmtree(self.directory, ignore_errors=True)
