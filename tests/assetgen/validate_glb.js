// Runs the Khronos glTF validator on each .glb given; prints one line per file and the
// messages of errors, and exits 1 when any file has an error.
const fs = require('fs');
const path = require('path');
const validator = require(path.join(process.argv[2], 'node_modules', 'gltf-validator'));

(async () => {
  let failed = false;
  for (const file of process.argv.slice(3)) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {maxIssues: 50});
    const errors = report.issues.messages.filter((m) => m.severity === 0);
    console.log(`${path.basename(file)} errors=${report.issues.numErrors} warnings=${report.issues.numWarnings}`);
    for (const e of errors) console.log(`  ${e.code} ${e.pointer || ''} ${e.message}`);
    if (report.issues.numErrors > 0) failed = true;
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.log(`validator failed: ${e}`); process.exit(2); });
