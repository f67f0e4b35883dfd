// Checks a .glb file with the Khronos glTF validator; prints "errors N warnings M" and the
// errors, and exits with 1 when there are errors.
const fs = require('fs');
const path = require('path');
const { execSync } = require('child_process');

function loadValidator() {
    try {
        return require('gltf-validator');
    } catch (e) {
        const root = execSync('npm root -g').toString().trim();
        return require(path.join(root, 'gltf-validator'));
    }
}

const validator = loadValidator();
const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
validator.validateBytes(bytes, { maxIssues: 100 }).then((report) => {
    const issues = report.issues;
    console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings}`);
    for (const m of issues.messages)
        if (m.severity === 0)
            console.log(`${m.code} ${m.pointer || ''} ${m.message}`);
    process.exit(issues.numErrors === 0 ? 0 : 1);
}, (error) => {
    console.log(`failed ${error}`);
    process.exit(2);
});
