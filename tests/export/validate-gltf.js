// Runs the Khronos glTF Validator over each file named on the command line and prints one line
// per file: its name, the counts of errors and warnings, then each error's code and message.
// Exits 1 when any file has an error or cannot be read, 2 when the validator is not installed.
'use strict';

const fs = require('fs');
const path = require('path');

let validator;
try {
    validator = require('gltf-validator');
} catch (e) {
    console.error('gltf-validator is not installed: run scripts/install-deps.sh (' + e.message + ')');
    process.exit(2);
}

async function validate(file) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(bytes, {
        uri: path.basename(file),
        maxIssues: 100,
        // The asset must be whole: no external resource may be asked for.
        externalResourceFunction: (uri) => Promise.reject(new Error('external resource ' + uri)),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
    for (const message of issues.messages) {
        if (message.severity === 0)
            console.log(`  ${message.code} ${message.pointer || ''}: ${message.message}`);
    }
    return issues.numErrors === 0;
}

(async () => {
    let ok = process.argv.length > 2;
    for (const file of process.argv.slice(2)) {
        try {
            ok = (await validate(file)) && ok;
        } catch (e) {
            console.log(`${file}: cannot validate: ${e.message || e}`);
            ok = false;
        }
    }
    process.exit(ok ? 0 : 1);
})();
