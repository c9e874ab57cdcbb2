// Writes imsmanifest.xml, the SCORM 1.2 manifest of a course package:
// one organisation, an item for each run of runs.json (its title, and
// its address as the launch's parameters), each a SCO that opens the page,
// index.html, at its run in predict mode. The titles are the catalog's of
// language LANG (English where none is given); a package in a language
// launches the page in it, with lang=LANG.
//
//   node manifest.mjs RUNS VERSION OUTPUT [LANG]
import { readFileSync, writeFileSync } from 'node:fs';

import { messages_in, words_of } from '../words.mjs';

const [runs_path, version, output, language] = process.argv.slice(2);
const { words: title_key, runs } = JSON.parse(readFileSync(runs_path, 'utf8'));
const say = words_of(messages_in(JSON.parse(readFileSync(new URL(`../i18n/${language ?? 'en'}.json`, import.meta.url), 'utf8'))), language ?? 'en');
const xml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
for (const run of runs) {
    if (!/^\?[\w.=&-]+$/.test(run.address) || !run.address.includes('mode=predict')) {
        throw new Error(`runs.json: ${JSON.stringify(run.address)} is not an address of the page in predict mode`);
    }
}
const title = say(title_key);
const address_of = (run) => (language === undefined ? run.address : `${run.address}&lang=${language}`);
const identifier = language === undefined ? `celdemo-${version}` : `celdemo-${version}-${language}`;
const items = runs.map((run, i) => [
    `      <item identifier="run-${i + 1}" identifierref="page" isvisible="true" parameters="${xml(address_of(run))}">`,
    `        <title>${xml(say(run.words))}</title>`,
    '      </item>',
].join('\n'));
writeFileSync(output, `<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="${xml(identifier)}" version="${xml(version)}"
  xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
  xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
  xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
  xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="celdemo">
    <organization identifier="celdemo">
      <title>${xml(title)}</title>
${items.join('\n')}
    </organization>
  </organizations>
  <resources>
    <resource identifier="page" type="webcontent" adlcp:scormtype="sco" href="index.html">
      <file href="index.html"/>
    </resource>
  </resources>
</manifest>
`);
