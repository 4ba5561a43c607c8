export { listen, type UnlistenFn } from './core';
