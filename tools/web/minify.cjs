// The site's scripts as the browser needs them: their comments and spaces
// left out and their local names shortened, by terser (Debian's
// node-terser, found through NODE_PATH=/usr/share/nodejs). Names a script
// shares with the page and the wasm are properties and globals, which
// terser leaves as they are.
//   node minify.cjs INPUT OUTPUT
'use strict';
const fs = require('fs');
const {minify} = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), {compress: {passes: 2}, mangle: true})
  .then((result) => fs.writeFileSync(output, result.code))
  .catch((error) => {
    console.error(`minify.cjs: ${input}: ${error.message || error}`);
    process.exit(1);
  });
