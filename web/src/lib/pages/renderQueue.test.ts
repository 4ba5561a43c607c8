import { describe, expect, it } from 'vitest';
import { withRenderSlot } from './renderQueue';

describe('withRenderSlot', () => {
  it('runs two at a time and then serves the nearest waiting render first', async () => {
    const started: string[] = [];
    const finish = new Map<string, () => void>();
    const job = (name: string, distance?: number) =>
      withRenderSlot(
        () =>
          new Promise<string>((resolve) => {
            started.push(name);
            finish.set(name, () => resolve(name));
          }),
        distance === undefined ? undefined : () => distance,
      );
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

    const all = [job('a'), job('b'), job('far', 5000), job('plain'), job('near', 0), job('mid', 900)];
    await settle();
    expect(started).toEqual(['a', 'b']);

    for (const name of ['a', 'b', 'near', 'mid', 'far']) {
      finish.get(name)!();
      await settle();
    }
    // Renders that gave no distance come last, in the order they asked.
    expect(started).toEqual(['a', 'b', 'near', 'mid', 'far', 'plain']);
    finish.get('plain')!();
    expect(await Promise.all(all)).toEqual(['a', 'b', 'far', 'plain', 'near', 'mid']);
  });

  it('frees the slot when a render fails', async () => {
    await expect(withRenderSlot(() => Promise.reject(new Error('bad page')))).rejects.toThrow('bad page');
    const results = await Promise.all([1, 2, 3, 4].map((n) => withRenderSlot(async () => n)));
    expect(results).toEqual([1, 2, 3, 4]);
  });
});
