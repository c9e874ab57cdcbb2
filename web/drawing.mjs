// The list drawn as it stands in the program's memory at one line (the
// state that wasi_host.mjs reads): each cell a box with its value and its
// link, a link an arrow to the cell it names or null, forwards, back along
// the row or to its own cell, the run's three links as labelled arrows
// into their cells, each cell's address below it, and the cells that
// nothing reaches any more apart, marked as lost; each cell named, as the
// program made it, beside its address. An address that a link
// holds where no cell is stands apart at the end of the row, dashed, with
// what memory holds there, or nothing where it is outside the program's
// memory. Also the same in words, for whoever cannot see the drawing.

export const svg_ns = 'http://www.w3.org/2000/svg';

// The drawing's grid, in CSS pixels.
const margin = 10;
const field = 52; // a cell has two fields: its value and its link
const cell_width = 2 * field;
const cell_height = 40;
const gap = 40; // room for a link's arrow between two cells
const label_height = 16;
const nulls_baseline = 16; // the links that are null, named in one row
const nulls_height = 24;
const label_above = 28; // a label's baseline above its cell, over its arrow
const first_label = 18; // the top label's baseline below what is above it
const lost_title_below = 18; // the lost cells' title below the row of cells
const lost_below_title = 16;
const address_below = 14;
const char_width = 9; // of the drawing's monospace font, bold, at most
const lost_title_width = 320;
const longest_list = 3;
const apart = 24; // more room before an address where no cell is
const below_row = 22; // a link drawn under the row, back or to its own cell
const caption_below = 14; // "no cell", below a stray address

export const hex = (address) => `0x${address.toString(16)}`;

// What the drawing looks like where no style sheet says: its font, and
// black lines on white boxes.
const plain_style = { 'font-family': 'ui-monospace, DejaVu Sans Mono, monospace', 'font-size': 13.6, fill: '#1b1b1b',
    stroke: 'none' };
const box_style = { fill: '#ffffff', stroke: '#1b1b1b', 'stroke-width': 1.5 };
const line_style = { stroke: '#1b1b1b', 'stroke-width': 1.5 };

// A cell in words: its name, where the program made it, and its address,
// "cell1 at 0x11010"; a cell of a module that names none, "cell 0x11010".
const cell_words = (cell) => (cell.name ? `${cell.name} at ${hex(cell.address)}` : `cell ${hex(cell.address)}`);

// What a link's arrow comes to, in words, for a place that is no cell.
const stray_words = (place) => (place.outside
    ? `${hex(place.address)}, outside the program's memory`
    : `${hex(place.address)}, where no cell is (memory there holds ${place.value})`);

// "head → cell1 at 0x11010 holding 14 → cell2 at 0x11020 holding 21 →
// null; new_cell → cell2; current: null", then the lost cells; a link
// that comes back to a cell of its own chain is named as a cycle, and an
// address where no cell is is said to be one, with why the program's
// check let it through.
export function describe_list(state) {
    const by_address = new Map(state.cells.map((cell) => [cell.address, cell]));
    const told = new Set();
    const chain = (address) => {
        const parts = [];
        const own = new Set();
        while (address !== 0 && !told.has(address) && by_address.has(address)) {
            const cell = by_address.get(address);
            told.add(address);
            own.add(address);
            const moved = cell.moved ? ' (its link moved)' : '';
            parts.push(cell.stray ? stray_words(cell) : `${cell_words(cell)} holding ${cell.value}${moved}`);
            if (cell.next === 0 && !cell.outside) {
                parts.push(cell.cut ? 'null (cut)' : 'null');
            }
            address = cell.next;
        }
        if (address !== 0 && own.has(address)) {
            parts.push(`back to ${named(address)}, a cycle`);
        } else if (address !== 0 && told.has(address) && parts.length > 0) {
            parts.push(named(address));
        }
        return parts;
    };
    // A place already told, by its address alone.
    const named = (address) => {
        const cell = by_address.get(address);
        return cell?.stray ? hex(address) : cell?.name ?? `cell ${hex(address)}`;
    };
    const links = Object.entries(state.links).map(([name, address]) => {
        if (address === 0) {
            return `${name}: null${state.cut_link === name ? ' (cut)' : ''}`;
        }
        const parts = told.has(address) ? [named(address)] : chain(address);
        return `${name}${state.moved_link === name ? ' (moved)' : ''} → ${parts.join(' → ')}`;
    });
    const lost = state.cells.filter((cell) => !cell.reachable);
    const lost_cells = lost.map((cell) => `${cell_words(cell)} holding ${cell.value}`).join(', ');
    const lost_text = lost.length === 0 ? '' : ` Lost, as no link reaches ${lost.length === 1 ? 'it' : 'them'} any more: ${lost_cells}.`;
    const none = state.cells.length === 0 ? ' No cell yet.' : '';
    const strays = state.cells.filter((cell) => cell.stray && cell.reachable);
    const stray_text = strays.map((cell) => ` No cell is at ${hex(cell.address)}: the program's link check only looks for null, so it lets this address through${cell.outside
        ? ', and the program will try to read or write outside its memory there.'
        : ', and the program reads and writes there as if a cell were there.'}`).join('');
    return `${links.join('; ')}.${none}${lost_text}${stray_text}`;
}

// Draws `state` into `svg`, replacing what it held. `marker_id` is the id of
// the drawing's arrowhead, one for each drawing in a document.
export function draw_list(svg, state, marker_id = 'arrowhead') {
    const document = svg.ownerDocument;
    const add = (parent, name, attributes, text) => {
        const element = document.createElementNS(svg_ns, name);
        for (const [key, value] of Object.entries(attributes)) {
            element.setAttribute(key, String(value));
        }
        if (text !== undefined) {
            element.textContent = text;
        }
        parent.append(element);
        return element;
    };
    svg.replaceChildren();
    svg.classList.add('list');
    const marker = add(add(svg, 'defs', {}), 'marker', {
        id: marker_id, viewBox: '0 0 10 10', refX: 9, refY: 5, markerWidth: 8, markerHeight: 8,
        orient: 'auto-start-reverse',
    });
    add(marker, 'path', { d: 'M0,0 L10,5 L0,10 z', class: 'arrowhead' });

    // The links that are null are named in the top row, each as wide as
    // its text in the drawing's monospace font.
    const nulls = Object.entries(state.links).filter(([, address]) => address === 0)
        .map(([name]) => `${name} = null${state.cut_link === name ? ' (cut)' : ''}`);
    // The named links that point somewhere, stacked above their cells.
    const reachable = state.cells.filter((cell) => cell.reachable && !cell.stray);
    const strays = state.cells.filter((cell) => cell.reachable && cell.stray);
    const lost = state.cells.filter((cell) => !cell.reachable);
    const names_at = new Map();
    for (const [name, address] of Object.entries(state.links)) {
        if (address !== 0 && state.cells.some((cell) => cell.reachable && cell.address === address)) {
            names_at.set(address, [...(names_at.get(address) ?? []), name]);
        }
    }
    // Rows from the top, each as high as what it holds: the null links,
    // the tallest stack of labels, the cells, then the lost ones.
    const stack = Math.max(1, ...[...names_at.values()].map((names) => names.length));
    const cells_top = (nulls.length > 0 ? nulls_height : 0) + first_label + (stack - 1) * label_height + label_above;

    // Where each cell stands: the reachable ones in a row, in the order the
    // links reach them, and the addresses where no cell is after them; the
    // lost ones in a row of their own below.
    const place = new Map();
    const row = [...reachable, ...strays];
    row.forEach((cell, i) => place.set(cell.address,
        { x: margin + i * (cell_width + gap) + (cell.stray ? apart : 0), y: cells_top }));
    // A link to anything but the next box of its row is drawn under the
    // row, which then needs room of its own.
    const beside = (cell) => place.get(cell.next)?.y === cells_top && row[row.indexOf(cell) + 1]?.address === cell.next;
    const under = row.some((cell) => cell.next !== 0 && place.has(cell.next) && !beside(cell)) ? below_row : 0;
    const row_bottom = cells_top + cell_height + address_below + (strays.length > 0 ? caption_below : 0) + under;
    const lost_title = row_bottom + lost_title_below;
    const lost_top = lost_title + lost_below_title;
    lost.forEach((cell, i) => place.set(cell.address, { x: margin + i * (cell_width + gap), y: lost_top }));
    const null_width = (text) => (text.length + 3) * char_width;
    const nulls_width = nulls.reduce((sum, text) => sum + null_width(text), 0);
    // Never narrower than the list at its longest, so that a cell is drawn
    // the same size at every step, however the drawing is scaled to fit.
    const columns = Math.max(row.length, lost.length, longest_list);
    const width = Math.max(2 * margin + columns * cell_width + (columns - 1) * gap + (strays.length > 0 ? apart : 0),
        margin + nulls_width, lost.length > 0 ? lost_title_width : 0);
    const height = (lost.length > 0 ? lost_top + cell_height + address_below : row_bottom) + 8;
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    // The font and the light colours as attributes too, for a reader of
    // the saved file that takes no style sheet; the page's style wins
    // over them on screen.
    for (const [name, value] of Object.entries(plain_style)) {
        svg.setAttribute(name, value);
    }

    let nulls_x = margin;
    for (const text of nulls) {
        add(svg, 'text', { x: nulls_x, y: nulls_baseline, class: text.endsWith('(cut)') ? 'name cut' : 'name', 'font-weight': 'bold' },
            text);
        nulls_x += null_width(text);
    }

    for (const [address, names] of names_at) {
        const { x, y } = place.get(address);
        const centre = x + field / 2;
        names.forEach((name, i) => {
            add(svg, 'text', { x: centre, y: y - label_above - (names.length - 1 - i) * label_height, class: 'name',
                'text-anchor': 'middle', 'font-weight': 'bold' }, state.moved_link === name ? `${name} (moved)` : name);
        });
        add(svg, 'line', { x1: centre, y1: y - 24, x2: centre, y2: y - 2, class: 'arrow', ...line_style,
            'marker-end': `url(#${marker_id})` });
    }

    if (lost.length > 0) {
        add(svg, 'text', { x: margin, y: lost_title, class: 'lost-title' }, 'Lost: no link reaches these any more');
    }

    // A box's two fields, its value and its link, and the link's arrow.
    const draw_fields = (group, cell, x, y) => {
        add(group, 'line', { x1: x + field, y1: y, x2: x + field, y2: y + cell_height, ...line_style });
        add(group, 'text', { x: x + field / 2, y: y + 25, 'text-anchor': 'middle', class: 'value' }, cell.value);
        const link_x = x + field + field / 2;
        const link_y = y + cell_height / 2;
        const target = place.get(cell.next);
        if (cell.next === 0) {
            add(group, 'text', { x: link_x, y: y + 25, 'text-anchor': 'middle', class: cell.cut ? 'null cut' : 'null' },
                'null');
        } else {
            add(group, 'circle', { cx: link_x, cy: link_y, r: 3, class: 'dot' });
        }
        if (cell.next === 0 || target === undefined) {
            // Nothing to draw an arrow to.
        } else if (cell.reachable && beside(cell)) {
            // The next box in the row: a straight arrow.
            add(group, 'line', { x1: link_x, y1: link_y, x2: target.x - 2, y2: link_y, class: 'arrow', ...line_style,
                'marker-end': `url(#${marker_id})` });
        } else {
            // Anywhere else, back along the row and to its own cell
            // included: a curve that leaves downwards and comes into the
            // target's value field from above where the target is in a
            // lower row, else from below, under the row, beside the
            // target's address.
            const lower = target.y > y;
            const into_x = target.x + (lower ? field / 2 : 7);
            const into_y = lower ? target.y - 2 : target.y + cell_height + 2;
            const bend = lower ? into_y - 30 : y + cell_height + under + 18;
            add(group, 'path', {
                d: `M${link_x},${link_y} C${link_x},${bend} ${into_x},${bend} ${into_x},${into_y}`,
                class: 'arrow', ...line_style, fill: 'none', 'marker-end': `url(#${marker_id})`,
            });
        }
    };

    for (const cell of state.cells) {
        const { x, y } = place.get(cell.address);
        const group = add(svg, 'g', { class: cell.stray ? 'cell stray' : cell.reachable ? 'cell' : 'cell lost' });
        add(group, 'rect', { x, y, width: cell_width, height: cell_height, rx: 3, ...box_style });
        // Outside memory, nothing can be read: an empty box.
        if (!cell.outside) {
            draw_fields(group, cell, x, y);
        }
        add(group, 'text', { x: x + field, y: y + cell_height + address_below, 'text-anchor': 'middle',
            class: 'address' }, cell.name ? `${cell.name} ${hex(cell.address)}` : hex(cell.address));
        if (cell.stray) {
            add(group, 'text', { x: x + field, y: y + cell_height + address_below + caption_below,
                'text-anchor': 'middle', class: 'no-cell' }, cell.outside ? 'outside memory' : 'no cell');
        }
        if (cell.cut || cell.moved) {
            add(group, 'text', { x: x + field + field / 2, y: y - 6, 'text-anchor': 'middle', class: 'cut' },
                cell.cut ? 'cut' : 'moved');
        }
    }
}
