import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { useToolStore } from '../../stores/toolStore';
import { usePreviewStore } from '../../stores/previewStore';
import { useOrganiseStore } from './organiseStore';
import { useOrganiseShortcuts } from './useOrganiseShortcuts';

const organise = () => useOrganiseStore.getState();

function press(key: string, options: KeyboardEventInit = {}, target: EventTarget = document.body) {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...options });
  act(() => {
    target.dispatchEvent(event);
  });
  return event.defaultPrevented;
}

function field() {
  const input = document.createElement('input');
  document.body.append(input);
  return input;
}

beforeEach(() => {
  const arrayBuffer = new ArrayBuffer(8);
  organise().setFile({ id: 'doc', name: 'report.pdf', pageCount: 4, sizeBytes: 8, arrayBuffer, sourceType: 'pdf' });
  usePreviewStore.getState().open('doc', arrayBuffer, 2, 4);
  useToolStore.getState().setCurrentTool('organise');
  renderHook(() => useOrganiseShortcuts());
});

afterEach(() => {
  document.body.innerHTML = '';
  useOrganiseStore.setState(useOrganiseStore.getInitialState(), true);
  usePreviewStore.setState(usePreviewStore.getInitialState(), true);
  useToolStore.setState(useToolStore.getInitialState(), true);
});

describe('useOrganiseShortcuts', () => {
  it('undoes with Ctrl+Z or Cmd+Z, also from inside a text field', () => {
    organise().reverseOrder();
    organise().reverseOrder();
    organise().rotatePage(0);
    expect(press('z', { ctrlKey: true })).toBe(true);
    expect(organise().rotations).toEqual({});
    expect(press('Z', { metaKey: true }, field())).toBe(true);
    expect(organise().pageOrder).toEqual([3, 2, 1, 0]);
    expect(press('z', { ctrlKey: true, shiftKey: true })).toBe(false);
    expect(organise().pageOrder).toEqual([3, 2, 1, 0]);
  });

  it('selects all pages with Ctrl+A outside fields and leaves Ctrl+A in a field to the field', () => {
    organise().deselectAll();
    expect(press('a', { ctrlKey: true }, field())).toBe(false);
    expect(organise().selectedPages).toEqual([]);
    expect(press('a', { ctrlKey: true })).toBe(true);
    expect(organise().selectedPages).toBe('all');
  });

  it.each(['Delete', 'Backspace'])('%s deselects the previewed page, once', (key) => {
    expect(press(key)).toBe(true);
    expect(organise().selectedPages).toEqual([0, 1, 3]);
    expect(press(key)).toBe(true);
    expect(organise().selectedPages).toEqual([0, 1, 3]);
    expect(press(key, {}, field())).toBe(false);
  });

  it('does nothing to the selection without an open preview', () => {
    usePreviewStore.getState().close();
    expect(press('Delete')).toBe(false);
    expect(organise().selectedPages).toBe('all');
  });

  it('stops listening when another tool opens', () => {
    act(() => useToolStore.getState().setCurrentTool('merge'));
    organise().deselectAll();
    expect(press('a', { ctrlKey: true })).toBe(false);
    expect(organise().selectedPages).toEqual([]);
  });
});
