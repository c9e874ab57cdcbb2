// The page's modules speak English in the tests that run them in Node,
// as the page does where nothing chooses another language.
import { readFileSync } from 'node:fs';

import { speak } from '../say.mjs';
import { messages_in } from '../words.mjs';

speak(messages_in(JSON.parse(readFileSync(new URL('../i18n/en.json', import.meta.url), 'utf8'))), 'en');
