// Times the public Basis Universal transcoder (its WebAssembly build as an npm package ships
// it) decoding the top level of KTX 2 files to RGBA32, on one thread, in processor time (the
// machine is shared: wall-clock time measures the neighbours too).
// usage: node transcode_ktx2.js TRANSCODER_DIR RUNS FILE.ktx2...
// TRANSCODER_DIR holds basis_transcoder.js and basis_transcoder.wasm; prints one line per file:
// its name, then the fastest and the median run in milliseconds.
"use strict";
const fs = require("fs");
const path = require("path");

const [dir, runs, ...files] = process.argv.slice(2);
const createModule = require(path.join(dir, "basis_transcoder.js"));
const rgba32 = 13; // transcoder_texture_format cTFRGBA32

createModule({ wasmBinary: fs.readFileSync(path.join(dir, "basis_transcoder.wasm")) }).then((basis) => {
  basis.initializeBasis();
  for (const file of files) {
    const ktx2 = new basis.KTX2File(new Uint8Array(fs.readFileSync(file)));
    if (!ktx2.isValid() || !ktx2.startTranscoding()) {
      throw new Error(`${file}: the transcoder cannot read it`);
    }
    const out = new Uint8Array(ktx2.getImageTranscodedSizeInBytes(0, 0, 0, rgba32));
    const times = [];
    for (let run = 0; run < Number(runs); ++run) {
      const start = process.cpuUsage();
      if (!ktx2.transcodeImage(out, 0, 0, 0, rgba32, 0, -1, -1)) {
        throw new Error(`${file}: transcodeImage failed`);
      }
      const used = process.cpuUsage(start);
      times.push((used.user + used.system) / 1000);
    }
    times.sort((a, b) => a - b);
    console.log(`${path.basename(file)} ${times[0].toFixed(2)} ${times[times.length >> 1].toFixed(2)}`);
    ktx2.close();
    ktx2.delete();
  }
});
