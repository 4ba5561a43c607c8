import { describe, expect, it } from 'vitest';
import { fileBadge } from './fileBadge';

describe('fileBadge', () => {
  it.each([
    { name: 'scan.png', sourceType: 'image', expected: 'PNG' },
    { name: 'photo.final.jpeg', sourceType: 'image', expected: 'JPEG' },
    { name: 'noextension', sourceType: 'image', expected: 'NOEXTENSION' },
    { name: 'trailing.', sourceType: 'image', expected: 'IMG' },
    { name: 'report.png', sourceType: 'pdf', expected: 'PDF' },
  ] as const)('$name ($sourceType) shows $expected', ({ name, sourceType, expected }) => {
    expect(fileBadge(name, sourceType)).toBe(expected);
  });
});
